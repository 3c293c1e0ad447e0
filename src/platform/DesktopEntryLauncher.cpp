#include "platform/DesktopEntryLauncher.h"

#include "platform/MimeTypes.h"
#include "platform/ProcessRunner.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>
#include <algorithm>
#include <functional>

namespace sv::desktopentry {

namespace {

Error launchError(int code, const QString& message) {
    return makeError(QStringLiteral("net.lumeno.Skyvessel.DesktopEntry"), code, message);
}

QStringList dataFolders() {
    QStringList folders;
    const QString home = qEnvironmentVariable("XDG_DATA_HOME");
    folders << (home.isEmpty() ? QDir::homePath() + QStringLiteral("/.local/share") : home);
    QString dirs = qEnvironmentVariable("XDG_DATA_DIRS");
    if (dirs.isEmpty())
        dirs = QStringLiteral("/usr/local/share:/usr/share");
    folders << dirs.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    return folders;
}

// The value of `key` in the [Desktop Entry] group; empty when it has none.
QString entryValue(const QString& desktopFile, QLatin1String key) {
    QFile file(desktopFile);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    bool inGroup = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine(64 * 1024)).trimmed();
        if (line.startsWith(QLatin1Char('[')))
            inGroup = line == QLatin1String("[Desktop Entry]");
        else if (inGroup && line.startsWith(key)) {
            const qsizetype eq = line.indexOf(QLatin1Char('='));
            if (eq > 0 && line.left(eq).trimmed() == key)
                return line.mid(eq + 1).trimmed();
        }
    }
    return {};
}

// The Exec value of the [Desktop Entry] group, with the group's escapes undone.
QString execLine(const QString& desktopFile) {
    QFile file(desktopFile);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    bool inGroup = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('[')))
            inGroup = line == QLatin1String("[Desktop Entry]");
        else if (inGroup && line.startsWith(QLatin1String("Exec"))) {
            const qsizetype eq = line.indexOf(QLatin1Char('='));
            if (eq > 0 && line.left(eq).trimmed() == QLatin1String("Exec"))
                return line.mid(eq + 1).trimmed();
        }
    }
    return {};
}

// Splits at unquoted spaces; inside double quotes a backslash escapes the next character.
QStringList splitExec(const QString& exec, bool* ok) {
    QStringList out;
    QString current;
    bool quoted = false, any = false;
    *ok = true;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        if (quoted) {
            if (c == QLatin1Char('\\') && i + 1 < exec.size())
                current += exec[++i];
            else if (c == QLatin1Char('"'))
                quoted = false;
            else
                current += c;
        } else if (c == QLatin1Char('"')) {
            quoted = any = true;
        } else if (c == QLatin1Char(' ') || c == QLatin1Char('\t')) {
            if (any || !current.isEmpty())
                out << current;
            current.clear();
            any = false;
        } else {
            current += c;
        }
    }
    if (quoted)
        *ok = false;
    if (any || !current.isEmpty())
        out << current;
    return out;
}

} // namespace

QString find(const QString& entry) {
    if (entry.isEmpty())
        return {};
    if (QDir::isAbsolutePath(entry))
        return QFileInfo(entry).isFile() ? entry : QString();
    if (entry.contains(QLatin1Char('/')))
        return {};
    for (const QString& folder : dataFolders()) {
        const QString candidate = folder + QStringLiteral("/applications/") + entry;
        if (QFileInfo(candidate).isFile())
            return candidate;
    }
    return {};
}

Result<QStringList> commandFor(const QString& desktopFile, const QString& file) {
    const QString exec = execLine(desktopFile);
    bool ok = false;
    const QStringList parts = splitExec(exec, &ok);
    if (exec.isEmpty() || !ok || parts.isEmpty())
        return launchError(2, QStringLiteral("%1 has no command to start.").arg(desktopFile));
    QStringList argv;
    bool placed = false;
    for (const QString& part : parts) {
        if (part == QLatin1String("%f") || part == QLatin1String("%F")) {
            argv << file;
            placed = true;
        } else if (part == QLatin1String("%u") || part == QLatin1String("%U")) {
            argv << QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded);
            placed = true;
        } else if (part.size() == 2 && part[0] == QLatin1Char('%')) {
            // %i, %c, %k and the deprecated codes stand for nothing here.
            if (part[1] == QLatin1Char('%'))
                argv << QStringLiteral("%");
        } else {
            QString text = part;
            text.replace(QStringLiteral("%%"), QStringLiteral("%"));
            argv << text;
        }
    }
    if (argv.isEmpty())
        return launchError(2, QStringLiteral("%1 has no command to start.").arg(desktopFile));
    if (!placed)
        argv << file;
    return argv;
}

Status launch(const QString& entry, const QString& file) {
    const QString desktopFile = find(entry);
    if (desktopFile.isEmpty())
        return launchError(1, QStringLiteral("There is no application \"%1\".").arg(entry));
    auto argv = commandFor(desktopFile, file);
    if (!argv)
        return argv.error();
    QStringList arguments = *argv;
    const QString program = arguments.takeFirst();
    if (ProcessRunner::findExecutable(program).isEmpty())
        return launchError(
            3, QStringLiteral("The program %1 of %2 is not installed.").arg(program, entry));
    if (!QProcess::startDetached(program, arguments))
        return launchError(3, QStringLiteral("%1 could not be started.").arg(program));
    return {};
}

QString defaultEntryFor(const QString& file) {
    const QString type = mime::mimeTypeForPath(file);
    if (type.isEmpty())
        return {};
    ProcessRequest request;
    request.program = QStringLiteral("xdg-mime");
    request.arguments = {QStringLiteral("query"), QStringLiteral("default"), type};
    request.timeout = std::chrono::seconds(10);
    auto ran = ProcessRunner::run(request);
    if (!ran || !ran->succeeded())
        return {};
    return QString::fromUtf8(ran->standardOutput).trimmed().section(QLatin1Char(';'), 0, 0);
}

namespace {

// Every installed desktop entry that is not hidden, once by its id (the first folder's entry
// wins), with its path, until `visit` answers true.
void forEachEntry(const std::function<bool(const QString& id, const QString& path)>& visit) {
    QSet<QString> seen;
    for (const QString& folder : dataFolders()) {
        const QString applications = folder + QStringLiteral("/applications");
        QDirIterator it(applications, {QStringLiteral("*.desktop")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QString id = QDir(applications).relativeFilePath(path);
            id.replace(QLatin1Char('/'), QLatin1Char('-'));
            if (seen.contains(id))
                continue;
            seen.insert(id);
            if (entryValue(path, QLatin1String("Hidden")) != QLatin1String("true") &&
                visit(id, path))
                return;
        }
    }
}

} // namespace

QSet<QString> declaredSchemes() {
    QSet<QString> schemes;
    forEachEntry([&](const QString&, const QString& path) {
        const QString types = entryValue(path, QLatin1String("MimeType"));
        for (const QString& type : types.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString t = type.trimmed().toLower();
            if (t.startsWith(QLatin1String("x-scheme-handler/")) && t.size() > 17)
                schemes.insert(t.mid(17));
        }
        return false;
    });
    return schemes;
}

QList<Application> applicationsFor(const QString& mimeType) {
    QList<Application> found;
    const QString wanted = mimeType.toLower();
    forEachEntry([&](const QString& id, const QString& path) {
        if (entryValue(path, QLatin1String("NoDisplay")) == QLatin1String("true"))
            return false;
        const QStringList types = entryValue(path, QLatin1String("MimeType"))
                                      .toLower()
                                      .split(QLatin1Char(';'), Qt::SkipEmptyParts);
        if (std::none_of(types.begin(), types.end(),
                         [&](const QString& t) { return t.trimmed() == wanted; }))
            return false;
        const QString name = entryValue(path, QLatin1String("Name"));
        found.append({id, name.isEmpty() ? QFileInfo(path).completeBaseName() : name});
        return false;
    });
    std::sort(found.begin(), found.end(), [](const Application& a, const Application& b) {
        return QString::localeAwareCompare(a.name, b.name) < 0;
    });
    return found;
}

QString schemeHandlerName(const QString& scheme) {
    const QString type = QStringLiteral("x-scheme-handler/") + scheme.toLower();
    ProcessRequest request;
    request.program = QStringLiteral("xdg-mime");
    request.arguments = {QStringLiteral("query"), QStringLiteral("default"), type};
    request.timeout = std::chrono::seconds(10);
    if (auto ran = ProcessRunner::run(request); ran && ran->succeeded()) {
        const QString entry =
            QString::fromUtf8(ran->standardOutput).trimmed().section(QLatin1Char(';'), 0, 0);
        if (const QString path = find(entry); !path.isEmpty())
            if (const QString name = entryValue(path, QLatin1String("Name")); !name.isEmpty())
                return name;
    }
    QString named;
    forEachEntry([&](const QString&, const QString& path) {
        const QStringList types = entryValue(path, QLatin1String("MimeType"))
                                      .toLower()
                                      .split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (const QString& t : types)
            if (t.trimmed() == type) {
                const QString name = entryValue(path, QLatin1String("Name"));
                named = name.isEmpty() ? QFileInfo(path).completeBaseName() : name;
                return true;
            }
        return false;
    });
    return named;
}

Status openWithDefaultApplication(const QString& file) {
    const QString entry = defaultEntryFor(file);
    if (entry.isEmpty())
        return launchError(
            1, QStringLiteral("No application opens %1.").arg(QFileInfo(file).fileName()));
    return launch(entry, file);
}

} // namespace sv::desktopentry
