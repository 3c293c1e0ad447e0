#include "deletion/DeletionSetup.h"

#include "deletion/DriveDeleteMembers.h"
#include "deletion/HostDeleteMembers.h"
#include "deletion/ObjectStoreDeleteMembers.h"
#include "deletion/S3DeleteMember.h"
#include "deletion/ServerDeleteMembers.h"
#include "deletion/WebDavDeleteMembers.h"

namespace sv {

void registerDeleteMembers() {
    registerServerDeleteMembers();
    registerS3DeleteMembers();
    registerObjectStoreDeleteMembers();
    registerDriveDeleteMembers();
    registerAccountDriveDeleteMembers();
    registerHostDeleteMembers();
    registerWebDavDeleteMembers();
}

} // namespace sv
