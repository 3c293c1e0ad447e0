#include "deletion/DeletionSetup.h"

#include "deletion/ServerDeleteMembers.h"

namespace sv {

void registerDeleteMembers() {
    registerServerDeleteMembers();
}

} // namespace sv
