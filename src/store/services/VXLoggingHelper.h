#pragma once

// An information-level entry point into the levelled logger for code that does not include
// the logging macros. The message is written as it is (never taken as a format), queued like
// every other log message.

#include <QString>

namespace sv {

class VXLoggingHelper {
public:
    static void ddLogInfo(const QString& message);
};

} // namespace sv
