#include "deletion/DeletionSetup.h"

#include "deletion/S3DeleteMember.h"
#include "deletion/ServerDeleteMembers.h"

namespace sv {

void registerDeleteMembers() {
    registerServerDeleteMembers();
    registerS3DeleteMembers();
}

} // namespace sv
