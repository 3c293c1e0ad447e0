#pragma once
// Where start-up spends its time: with SV_STARTUP_TIMES set, each mark prints the milliseconds
// since the process was executed (and since main began) to standard error. The value
// "exec=MS" gives the boot clock (CLOCK_BOOTTIME, in milliseconds) that the starter read just
// before executing the program, where the kernel's record is only as exact as a clock tick.
namespace sv::startuptimes {

// Whether SV_STARTUP_TIMES is set; read once.
bool enabled();
// Prints "startup-time: ... WHAT" when enabled; nothing otherwise.
void mark(const char* what);

} // namespace sv::startuptimes
