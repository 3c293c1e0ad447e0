#pragma once

// At start: the part files that SFTP and SCP uploads which did not end left on their servers
// (SftpPartRecord) are removed, one connection after another on a worker, logged in as their
// uploads log in. A connection that cannot be reached now keeps its entries for its next upload
// or the next start; the older SCP type's parts wait for its next upload.

#include "platform/Dict.h"

#include <functional>

namespace sv::sshpartsweep {

// `connections`: the stored connections by key. `done` runs on the worker after the last one.
void start(const Dict& connections, std::function<void()> done = {});

} // namespace sv::sshpartsweep
