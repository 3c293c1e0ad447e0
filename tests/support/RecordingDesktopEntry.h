#pragma once

// A desktop application that only records how it was started: a desktop entry in a private
// $XDG_DATA_HOME/applications whose program writes its arguments, one a line, to a file. It
// claims no type of its own: it opens a type only once made its default. (Its program stands
// unquoted on the Exec line: xdg-mime takes a quoted program for one that is not installed.) The
// XDG search paths are narrowed to the test's own folders first, so the machine's applications
// and defaults never answer, and the desktop is a generic one, so xdg-mime reads and writes
// mimeapps.list itself.

#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStringList>

namespace sv::test {

// A small PNG in the test's home for such an application to open.
inline QString writePicture(const QString& relativePath) {
    const QString path = writeFile(relativePath, {});
    QImage image(32, 20, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    image.save(path, "PNG");
    return path;
}

class RecordingDesktopEntry {
public:
    // `execArguments` follows the program on the Exec line ("%f", "%u", "--flag %f", "").
    explicit RecordingDesktopEntry(const QString& name, const QString& execArguments = "%f") {
        isolateXdg();
        m_record = home() + QStringLiteral("/started-") + name;
        const QString program = writeFile(
            QStringLiteral("bin/") + name,
            "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + m_record.toUtf8() + ".part\" && mv \"" +
                m_record.toUtf8() + ".part\" \"" + m_record.toUtf8() + "\"\n");
        QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        m_entry = name + QStringLiteral(".desktop");
        writeFile(QStringLiteral(".local/share/applications/") + m_entry,
                  "[Desktop Entry]\nType=Application\nName=" + name.toUtf8() +
                      "\nExec=" + program.toUtf8() + " " + execArguments.toUtf8() + "\n");
    }

    QString entry() const { return m_entry; }

    // Makes it the default application for `mimeType` through xdg-mime itself.
    bool makeDefaultFor(const QString& mimeType) const {
        return QProcess::execute(QStringLiteral("xdg-mime"),
                                 {QStringLiteral("default"), m_entry, mimeType}) == 0;
    }

    // The arguments of the last start (waits for it: the launch is detached), and forgets it.
    QStringList takeStart() const {
        if (!waitUntil([&] { return QFile::exists(m_record); }))
            return {QStringLiteral("<never started>")};
        QStringList lines = QString::fromUtf8(readFile(m_record)).split(QLatin1Char('\n'));
        lines.removeLast();
        QFile::remove(m_record);
        return lines;
    }
    bool started() const { return QFile::exists(m_record); }

    static void isolateXdg() {
        const QString data = home() + QStringLiteral("/xdg-data-dirs");
        const QString config = home() + QStringLiteral("/xdg-config-dirs");
        QDir().mkpath(data);
        QDir().mkpath(config);
        qputenv("XDG_DATA_DIRS", data.toLocal8Bit());
        qputenv("XDG_CONFIG_DIRS", config.toLocal8Bit());
        qputenv("XDG_CURRENT_DESKTOP", "X-Skyvessel-Test");
        qunsetenv("DESKTOP_SESSION");
        qunsetenv("KDE_FULL_SESSION");
        qunsetenv("GNOME_DESKTOP_SESSION_ID");
    }

private:
    QString m_entry, m_record;
};

} // namespace sv::test
