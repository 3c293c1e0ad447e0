#pragma once

// How long the SSH uploads wait. The connect time-out bounds reaching the server; the idle
// time-out bounds every later wait in which the server sends nothing. A transfer that keeps
// moving is never cut off. The idle limit is generous because the server starts the SCP
// receiver and mkdir through the user's login shell, and a shell that reads a heavy profile on a
// busy machine stays silent for several seconds before the first answer.

namespace sv::sshtimeouts {

inline constexpr int kLegacyConnectMs = 10000;
inline constexpr int kScpConnectMs = 10000;
inline constexpr int kSftpConnectMs = 5000;
inline constexpr int kIdleMs = 30000;

} // namespace sv::sshtimeouts
