#include "app/entry/CallerIdentity.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <unistd.h>

namespace sv {

namespace {

// Programs that only pass a request on: the caller is whoever started them.
const QSet<QString> kLaunchers = {
    QStringLiteral("sh"),       QStringLiteral("bash"),
    QStringLiteral("dash"),     QStringLiteral("zsh"),
    QStringLiteral("env"),      QStringLiteral("xdg-open"),
    QStringLiteral("gio"),      QStringLiteral("gio-launch-desktop"),
    QStringLiteral("kde-open"), QStringLiteral("kde-open5"),
    QStringLiteral("exo-open"), QStringLiteral("skyvessel"),
    QStringLiteral("sv"),       QStringLiteral("timeout"),
    QStringLiteral("nohup"),    QStringLiteral("setsid"),
};

QString readSmall(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.read(4096));
}

// The parent from /proc/PID/stat: the field after the closing parenthesis of the name.
qint64 parentOf(const QString& procRoot, qint64 pid) {
    const QString stat = readSmall(QStringLiteral("%1/%2/stat").arg(procRoot).arg(pid));
    const qsizetype close = stat.lastIndexOf(QLatin1Char(')'));
    if (close < 0)
        return 0;
    const QStringList fields = stat.mid(close + 2).split(QLatin1Char(' '));
    return fields.size() > 1 ? fields[1].toLongLong() : 0;
}

QString executableOf(const QString& procRoot, qint64 pid) {
    const QString link = QStringLiteral("%1/%2/exe").arg(procRoot).arg(pid);
    const QString target = QFileInfo(link).symLinkTarget();
    return target.isEmpty() ? QFileInfo(link).canonicalFilePath() : target;
}

} // namespace

CallerIdentity CallerIdentification::identify(qint64 pid, const QString& procRoot) {
    QSet<qint64> seen;
    const qint64 self = ::getpid();
    while (pid >= 2 && !seen.contains(pid)) {
        seen.insert(pid);
        const QString name =
            readSmall(QStringLiteral("%1/%2/comm").arg(procRoot).arg(pid)).trimmed();
        if (name.isEmpty())
            break;
        const QString executable = executableOf(procRoot, pid);
        const QString program = QFileInfo(executable).fileName();
        const bool passesOn =
            pid == self || kLaunchers.contains(name) || kLaunchers.contains(program);
        if (!passesOn && !executable.isEmpty()) {
            CallerIdentity caller;
            caller.name = name;
            caller.bundleIdentifier = executable;
            return caller;
        }
        const qint64 parent = parentOf(procRoot, pid);
        if (parent < 2 || parent == pid)
            break;
        pid = parent;
    }
    return {};
}

} // namespace sv
