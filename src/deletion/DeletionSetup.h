#pragma once

// Registers the delete member of every connection type built so far. Types whose deletes come
// later have no member: their records are kept and the failure alert says so.

namespace sv {

void registerDeleteMembers();

} // namespace sv
