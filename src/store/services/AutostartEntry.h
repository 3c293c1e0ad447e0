#pragma once

// XDG autostart entries: $XDG_CONFIG_HOME/autostart/<id>.desktop starts a program when the user
// logs in, unless the entry says Hidden=true or X-GNOME-Autostart-enabled=false. An entry of the
// same id in the user's folder hides one in $XDG_CONFIG_DIRS/autostart.

#include "platform/Error.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace sv::autostart {

struct EntryFields {
    QString name;    // Name=
    QString program; // the Exec program, quoted here
    QString icon;    // Icon=
};

// The user's entry for a desktop-file id.
QString userEntryPath(const QString& id);
// The first system-wide entry for the id, if any.
std::optional<QString> systemEntryPath(const QString& id);

// True when `program` (its links resolved) lies below a folder holding CMakeCache.txt: a build
// folder, which a rebuild, a clean or a removed checkout takes away.
bool isInBuildFolder(const QString& program);
// The program an entry names to start the application at login, never one in a build folder:
// `running` when it is the application ("skyvessel") outside one; else the first "skyvessel" in
// `pathList` outside one; else `home`/.local/bin/skyvessel, where scripts/install puts it; else
// the bare name, which starts what an install later puts on PATH.
QString loginProgram(const QString& running, const QStringList& pathList, const QString& home);
// The same for this process, $PATH and $HOME.
QString loginProgram();

// The program as one Exec argument: quoted when it holds a reserved character, "%" doubled,
// and escaped as a desktop-entry string.
QString execArgument(const QString& program);
// The text of an entry that starts `fields.program` (or, with `hidden`, one that hides a system
// entry of the same id).
QByteArray entryText(const EntryFields& fields, bool hidden = false);
// Whether the entry's text lets it start: false for Hidden=true, X-GNOME-Autostart-enabled=false
// or a text without a [Desktop Entry] group.
bool startsAtLogin(const QByteArray& text);

// True when the user's entry, else a system-wide one, exists and starts at login.
bool isActive(const QString& id);
// Writes the user's entry (atomically; the autostart folder made when missing).
Status install(const QString& id, const EntryFields& fields);
// Removes the user's entry; when a system-wide entry would then still start the program, writes
// a hidden entry in its place.
Status remove(const QString& id, const EntryFields& fields);

} // namespace sv::autostart
