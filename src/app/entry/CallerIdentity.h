#pragma once

// Which application sent a request: from the process that connected (a later start of this
// program, started by xdg-open or a browser), the process tree is walked up past this program
// and the launchers in between to the first application. Its name is the process name, its
// identifier the real path of its executable. Unidentified callers are "Unknown App" with the
// identifier "unknown".

#include <QString>

namespace sv {

struct CallerIdentity {
    QString name = QStringLiteral("Unknown App");
    QString bundleIdentifier = QStringLiteral("unknown");
    bool identified() const { return bundleIdentifier != QLatin1String("unknown"); }
};

class CallerIdentification {
public:
    CallerIdentification() = delete;

    // `procRoot` is /proc (tests give a folder of their own).
    static CallerIdentity identify(qint64 pid, const QString& procRoot = QStringLiteral("/proc"));
};

} // namespace sv
