#include "store/services/AutostartEntry.h"

#include "platform/Paths.h"
#include "store/services/AtomicFileWriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace sv::autostart {
namespace {

const QString kGroup = QStringLiteral("[Desktop Entry]");

Error fileError(const QString& message, const QString& path, int err) {
    return makeError(
        QStringLiteral("NSPOSIXErrorDomain"), err,
        QStringLiteral("%1 %2: %3").arg(message, path, QString::fromLocal8Bit(std::strerror(err))),
        {{QStringLiteral("path"), path}});
}

// Escapes a value of type string: backslash, newline, tab and carriage return.
QString escapedString(const QString& value) {
    QString out;
    for (const QChar c : value) {
        if (c == QLatin1Char('\\'))
            out += QStringLiteral("\\\\");
        else if (c == QLatin1Char('\n'))
            out += QStringLiteral("\\n");
        else if (c == QLatin1Char('\t'))
            out += QStringLiteral("\\t");
        else if (c == QLatin1Char('\r'))
            out += QStringLiteral("\\r");
        else
            out += c;
    }
    return out;
}

std::optional<QByteArray> readEntry(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

Status writeEntry(const QString& path, const QByteArray& text) {
    const QString folder = QFileInfo(path).absolutePath();
    // An existing folder keeps its mode; a new one is private.
    if (!QFileInfo(folder).isDir())
        if (Status made = paths::makeFolder(folder, 0700); !made)
            return made;
    AtomicFileWriter writer(path);
    if (!writer.isOpen() || !writer.write(text.constData(), text.size()) || !writer.commit())
        return fileError(QStringLiteral("Could not write"), path, writer.error());
    return {};
}

} // namespace

QString userEntryPath(const QString& id) {
    return paths::xdgConfigHome() + QStringLiteral("/autostart/") + id + QStringLiteral(".desktop");
}

std::optional<QString> systemEntryPath(const QString& id) {
    for (const QString& dir : paths::xdgConfigDirs()) {
        const QString path = dir + QStringLiteral("/autostart/") + id + QStringLiteral(".desktop");
        if (QFileInfo(path).isFile())
            return path;
    }
    return std::nullopt;
}

bool isInBuildFolder(const QString& program) {
    const QFileInfo file(program);
    const QString real = file.canonicalFilePath();
    QDir folder = QFileInfo(real.isEmpty() ? file.absoluteFilePath() : real).absoluteDir();
    do {
        if (QFileInfo(folder.filePath(QStringLiteral("CMakeCache.txt"))).isFile())
            return true;
    } while (folder.cdUp());
    return false;
}

QString loginProgram(const QString& running, const QStringList& pathList, const QString& home) {
    static const QString kProgramName = QStringLiteral("skyvessel");
    const auto usable = [](const QString& path) {
        const QFileInfo file(path);
        return file.isFile() && file.isExecutable() && !isInBuildFolder(path);
    };
    if (QFileInfo(running).fileName() == kProgramName && usable(running))
        return running;
    for (const QString& folder : pathList) {
        if (!QDir::isAbsolutePath(folder))
            continue;
        const QString candidate = QDir(folder).filePath(kProgramName);
        if (usable(candidate))
            return candidate;
    }
    const QString installed = home + QStringLiteral("/.local/bin/") + kProgramName;
    if (!home.isEmpty() && usable(installed))
        return installed;
    return kProgramName;
}

QString loginProgram() {
    return loginProgram(QCoreApplication::applicationFilePath(),
                        QString::fromLocal8Bit(qgetenv("PATH")).split(QLatin1Char(':')),
                        paths::home());
}

QString execArgument(const QString& program) {
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    bool quote = program.isEmpty();
    QString quoted;
    for (const QChar c : program) {
        if (reserved.contains(c))
            quote = true;
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') ||
            c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    QString argument = quote ? QLatin1Char('"') + quoted + QLatin1Char('"') : program;
    argument.replace(QLatin1Char('%'), QStringLiteral("%%"));
    return escapedString(argument);
}

QByteArray entryText(const EntryFields& fields, bool hidden) {
    QString text = kGroup + QLatin1Char('\n');
    text += QStringLiteral("Type=Application\n");
    text += QStringLiteral("Name=") + escapedString(fields.name) + QLatin1Char('\n');
    text += QStringLiteral("Exec=") + execArgument(fields.program) + QLatin1Char('\n');
    if (!fields.icon.isEmpty())
        text += QStringLiteral("Icon=") + escapedString(fields.icon) + QLatin1Char('\n');
    text += QStringLiteral("Terminal=false\n");
    if (hidden)
        text += QStringLiteral("Hidden=true\n");
    else
        text += QStringLiteral("X-GNOME-Autostart-enabled=true\n");
    return text.toUtf8();
}

bool startsAtLogin(const QByteArray& text) {
    bool inGroup = false;
    bool sawGroup = false;
    for (const QByteArray& raw : text.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.startsWith('[')) {
            inGroup = line == kGroup.toLatin1();
            sawGroup = sawGroup || inGroup;
            continue;
        }
        if (!inGroup || line.startsWith('#'))
            continue;
        const qsizetype equals = line.indexOf('=');
        if (equals < 0)
            continue;
        const QByteArray key = line.left(equals).trimmed();
        const QByteArray value = line.mid(equals + 1).trimmed();
        if (key == "Hidden" && value == "true")
            return false;
        if (key == "X-GNOME-Autostart-enabled" && value == "false")
            return false;
    }
    return sawGroup;
}

bool isActive(const QString& id) {
    if (const std::optional<QByteArray> own = readEntry(userEntryPath(id)))
        return startsAtLogin(*own);
    if (const std::optional<QString> system = systemEntryPath(id))
        if (const std::optional<QByteArray> text = readEntry(*system))
            return startsAtLogin(*text);
    return false;
}

Status install(const QString& id, const EntryFields& fields) {
    return writeEntry(userEntryPath(id), entryText(fields));
}

Status remove(const QString& id, const EntryFields& fields) {
    const QString path = userEntryPath(id);
    if (const std::optional<QString> system = systemEntryPath(id)) {
        const std::optional<QByteArray> text = readEntry(*system);
        if (text && startsAtLogin(*text))
            return writeEntry(path, entryText(fields, true));
    }
    if (::unlink(QFile::encodeName(path).constData()) != 0 && errno != ENOENT)
        return fileError(QStringLiteral("Could not remove"), path, errno);
    return {};
}

} // namespace sv::autostart
