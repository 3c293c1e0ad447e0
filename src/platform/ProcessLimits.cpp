#include "platform/ProcessLimits.h"

#include "platform/Log.h"

#include <QString>
#include <cerrno>
#include <cstring>

namespace sv::processlimits {

rlim_t raiseOpenFileLimit() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return 0;
    if (limit.rlim_cur >= limit.rlim_max)
        return limit.rlim_cur;
    const rlim_t before = limit.rlim_cur;
    limit.rlim_cur = limit.rlim_max;
    if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) {
        SV_LOG_WARNING(QStringLiteral("Could not raise the limit of open files from %1: %2")
                           .arg(before)
                           .arg(QString::fromLocal8Bit(std::strerror(errno))));
        return before;
    }
    return limit.rlim_cur;
}

} // namespace sv::processlimits
