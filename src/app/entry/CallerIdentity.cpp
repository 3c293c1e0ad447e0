#include "app/entry/CallerIdentity.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

namespace sv {

namespace {

// Programs that only pass a request on: the caller is whoever started them.
const QSet<QString> kLaunchers = {
    QStringLiteral("xdg-open"),  QStringLiteral("gio"),       QStringLiteral("gio-launch-desktop"),
    QStringLiteral("kde-open"),  QStringLiteral("kde-open5"), QStringLiteral("kde-open6"),
    QStringLiteral("kioclient"), QStringLiteral("exo-open"),  QStringLiteral("env"),
    QStringLiteral("timeout"),   QStringLiteral("nohup"),     QStringLiteral("setsid"),
};

// This application's programs that hand a request to the running instance, wherever they lie:
// the desktop's entry may start another copy than the one running (the installed one while a
// build runs, or the other way round).
const QSet<QString> kOwnPrograms = {QStringLiteral("skyvessel"), QStringLiteral("svtool")};

// An interpreter family: its program names (a version may follow: python3.11, perl5.36), the
// one-letter options that take no value, and whether it is a shell (a shell without a script
// only passes a command on).
struct Interpreter {
    QRegularExpression names;
    QString flags;
    bool shell = false;
};

const QList<Interpreter>& interpreters() {
    static const QList<Interpreter> list = {
        {QRegularExpression(QStringLiteral("^(sh|ash|bash|rbash|dash|posh|zsh|ksh|ksh93|mksh|"
                                           "yash|fish|csh|tcsh)$")),
         QStringLiteral("aefhklmnptuvxBCEHPT"), true},
        {QRegularExpression(QStringLiteral("^(python|pypy)[0-9.]*$")),
         QStringLiteral("bBdEhiIOqsSuvVx"), false},
        {QRegularExpression(QStringLiteral("^perl[0-9.]*$")), QStringLiteral("wWXTtU"), false},
        {QRegularExpression(QStringLiteral("^ruby[0-9.]*$")), QStringLiteral("wWvd"), false},
        {QRegularExpression(QStringLiteral("^(node|nodejs|php|lua|luajit|tclsh|wish|Rscript|"
                                           "pwsh|deno|bun|guile|racket|osascript)[0-9.]*$")),
         QString(), false},
    };
    return list;
}

const Interpreter* interpreterFor(const QString& executable) {
    const QString name = QFileInfo(executable).fileName();
    for (const Interpreter& i : interpreters())
        if (i.names.match(name).hasMatch())
            return &i;
    return nullptr;
}

// Long options of the shells that take no value.
const QSet<QString> kShellLongFlags = {QStringLiteral("--norc"), QStringLiteral("--noprofile"),
                                       QStringLiteral("--login"), QStringLiteral("--posix")};

QByteArray readSmall(const QString& path, qint64 limit = 4096) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.read(limit);
}

// The parent from /proc/PID/stat: the field after the closing parenthesis of the name.
qint64 parentOf(const QString& procRoot, qint64 pid) {
    const QString stat =
        QString::fromUtf8(readSmall(QStringLiteral("%1/%2/stat").arg(procRoot).arg(pid)));
    const qsizetype close = stat.lastIndexOf(QLatin1Char(')'));
    if (close < 0)
        return 0;
    const QStringList fields = stat.mid(close + 2).split(QLatin1Char(' '));
    return fields.size() > 1 ? fields[1].toLongLong() : 0;
}

// The target of a /proc link; empty when the process is gone or not ours to look into.
QString linkOf(const QString& procRoot, qint64 pid, const char* name) {
    QString target =
        QFileInfo(QStringLiteral("%1/%2/%3").arg(procRoot).arg(pid).arg(QLatin1String(name)))
            .symLinkTarget();
    // A program replaced while it runs (an update) still counts as the one at its path.
    if (target.endsWith(QLatin1String(" (deleted)")))
        target.chop(10);
    return target;
}

QStringList argumentsOf(const QString& procRoot, qint64 pid) {
    const QByteArray bytes =
        readSmall(QStringLiteral("%1/%2/cmdline").arg(procRoot).arg(pid), 64 * 1024);
    QStringList out;
    for (const QByteArray& piece : bytes.split('\0'))
        out << QFile::decodeName(piece);
    if (!out.isEmpty() && out.last().isEmpty())
        out.removeLast();
    return out;
}

bool isRootsAndClosed(const QString& path, bool folder) {
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0 || status.st_uid != 0)
        return false;
    const mode_t writable = folder ? S_IWOTH : (S_IWGRP | S_IWOTH);
    return (status.st_mode & writable) == 0;
}

QString ownExecutable() {
    static const QString path = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    return path;
}

} // namespace

QString CallerIdentification::scriptOf(const QString& interpreter, const QStringList& arguments,
                                       const QString& folder) {
    const Interpreter* family = interpreterFor(interpreter);
    if (!family)
        return {};
    QString script;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (a == QLatin1String("--")) {
            script = arguments.value(i + 1);
            break;
        }
        if (a.size() > 1 && a.startsWith(QLatin1Char('-'))) {
            if (family->shell && kShellLongFlags.contains(a))
                continue;
            const QString letters = a.mid(1);
            const bool flagsOnly = !letters.startsWith(QLatin1Char('-')) &&
                                   std::all_of(letters.begin(), letters.end(),
                                               [&](QChar c) { return family->flags.contains(c); });
            if (flagsOnly)
                continue;
            return {}; // -c, -m, -e or an option with a value: no script file
        }
        script = a; // "-" (standard input) ends here too and is no file
        break;
    }
    if (script.isEmpty() || script == QLatin1String("-") ||
        (folder.isEmpty() && !QDir::isAbsolutePath(script)))
        return {};
    const QFileInfo file(QDir(folder), script);
    return file.isFile() ? file.canonicalFilePath() : QString();
}

bool CallerIdentification::isOwnProgram(const QString& program) {
    const QString name = QFileInfo(program).fileName();
    if (kOwnPrograms.contains(name))
        return true;
    const QFileInfo own(ownExecutable());
    if (own.filePath().isEmpty() || !QDir::isAbsolutePath(program))
        return false;
    const QString real = QFileInfo(program).canonicalFilePath();
    return !real.isEmpty() &&
           (real == own.filePath() || real == own.dir().filePath(QStringLiteral("sv")));
}

bool CallerIdentification::isInstalledLauncher(const QString& program) {
    if (isOwnProgram(program))
        return true;
    const QString real = QFileInfo(program).canonicalFilePath();
    if (real.isEmpty())
        return false;
    const QFileInfo info(real);
    return kLaunchers.contains(info.fileName()) && isRootsAndClosed(real, false) &&
           isRootsAndClosed(info.absolutePath(), true);
}

CallerIdentity CallerIdentification::identify(qint64 pid, const QString& procRoot,
                                              const LauncherTest& isLauncher) {
    QSet<qint64> seen;
    const qint64 self = ::getpid();
    while (pid >= 2 && !seen.contains(pid)) {
        seen.insert(pid);
        // Without its executable (gone, or not ours to read) the process is no one's.
        const QString executable = linkOf(procRoot, pid, "exe");
        if (executable.isEmpty())
            break;
        bool passesOn = pid == self;
        if (!passesOn) {
            QString script;
            const Interpreter* interpreter = interpreterFor(executable);
            if (interpreter)
                script = scriptOf(executable, argumentsOf(procRoot, pid).mid(1),
                                  linkOf(procRoot, pid, "cwd"));
            const QString program = script.isEmpty() ? executable : script;
            if (interpreter && interpreter->shell && script.isEmpty())
                passesOn = true;
            else if (isLauncher && isLauncher(program))
                passesOn = true;
            else if (interpreter && script.isEmpty()) {
                CallerIdentity unknown;
                unknown.name = QFileInfo(executable).fileName();
                return unknown;
            } else {
                CallerIdentity caller;
                caller.name = QFileInfo(program).fileName();
                caller.bundleIdentifier =
                    script.isEmpty() ? executable : executable + QLatin1Char(' ') + script;
                return caller;
            }
        }
        const qint64 parent = parentOf(procRoot, pid);
        if (parent < 2 || parent == pid)
            break;
        pid = parent;
    }
    return {};
}

} // namespace sv
