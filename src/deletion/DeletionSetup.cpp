#include "deletion/DeletionSetup.h"

#include "deletion/ObjectStoreDeleteMembers.h"
#include "deletion/S3DeleteMember.h"
#include "deletion/ServerDeleteMembers.h"

namespace sv {

void registerDeleteMembers() {
    registerServerDeleteMembers();
    registerS3DeleteMembers();
    registerObjectStoreDeleteMembers();
}

} // namespace sv
