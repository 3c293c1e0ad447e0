#pragma once

// The delete member of the test-only connection type "local" (upload/LocalFolderBranch.h): it
// removes the copied file and, when that leaves a landing-page folder holding only its page,
// the page and the folder.

namespace sv {

void registerLocalDeleteMember();

} // namespace sv
