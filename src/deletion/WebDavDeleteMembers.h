#pragma once

// The delete members of `webdav`, `fastmail` and `nextcloud` connections (WebDavDeleteMembers.cpp).

namespace sv {

void registerWebDavDeleteMembers();

} // namespace sv
