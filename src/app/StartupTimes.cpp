#include "app/StartupTimes.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>
#include <unistd.h>

namespace sv::startuptimes {
namespace {

double nowMs(clockid_t clock) {
    timespec ts{};
    clock_gettime(clock, &ts);
    return double(ts.tv_sec) * 1000.0 + double(ts.tv_nsec) / 1e6;
}

// When the process was executed, in milliseconds of the boot clock (the kernel counts it in
// clock ticks, so it is as exact as one tick).
double processStartMs() {
    std::ifstream stat("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The command name may hold spaces; the fields counted here come after its ')'.
    const auto close = text.rfind(')');
    if (close == std::string::npos)
        return nowMs(CLOCK_BOOTTIME);
    const char* p = text.c_str() + close + 2;
    // Field 22 (starttime) is the 20th after the command name.
    for (int field = 3; field < 22 && *p; ++field) {
        while (*p && *p != ' ')
            ++p;
        while (*p == ' ')
            ++p;
    }
    const double ticks = std::strtod(p, nullptr);
    return ticks * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

// A starter that read the boot clock just before executing the program may give it as the value
// "exec=MILLISECONDS": exact where the kernel's own record is not.
double execMs(const char* value) {
    if (std::strncmp(value, "exec=", 5) != 0)
        return processStartMs();
    char* end = nullptr;
    const double given = std::strtod(value + 5, &end);
    return end != value + 5 && given > 0 ? given : processStartMs();
}

struct Clock {
    const char* value = std::getenv("SV_STARTUP_TIMES");
    bool on = value != nullptr;
    double exec = on ? execMs(value) : 0;
    double main = on ? nowMs(CLOCK_BOOTTIME) : 0;
};

Clock& clock() {
    static Clock c;
    return c;
}

} // namespace

bool enabled() {
    return clock().on;
}

void mark(const char* what) {
    const Clock& c = clock();
    if (!c.on)
        return;
    const double now = nowMs(CLOCK_BOOTTIME);
    std::fprintf(stderr, "startup-time: %7.1f ms since exec, %7.1f ms since main: %s\n", now - c.exec,
                 now - c.main, what);
    std::fflush(stderr);
}

} // namespace sv::startuptimes
