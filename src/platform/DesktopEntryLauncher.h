#pragma once

// Opening a file in another desktop application: the default application for the file's type
// (`xdg-mime query default`), or a desktop entry named by its file name ("org.gimp.GIMP.desktop")
// or path. The entry's Exec line is split by the freedesktop quoting rules for desktop entries and
// gets the file as one argument (%f/%F as the path, %u/%U as its file URL, appended when the line
// has no such code); the program is started detached, never through a shell.

#include "platform/Error.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

namespace sv {

namespace desktopentry {

// The entry's file, searched in $XDG_DATA_HOME/applications and each $XDG_DATA_DIRS/applications
// (an absolute path is taken as it is); empty when there is none.
QString find(const QString& entry);
// The Exec line's arguments for `file`; an Error when the entry has no usable Exec line.
Result<QStringList> commandFor(const QString& desktopFile, const QString& file);
// Starts the entry with the file.
Status launch(const QString& entry, const QString& file);
// The default application's entry for the file's type; empty when none is set.
QString defaultEntryFor(const QString& file);
Status openWithDefaultApplication(const QString& file);

// The URL schemes that the installed entries declare they open (each "x-scheme-handler/NAME" in
// an entry's MimeType), in lower case: the entries of every applications folder of the data
// folders, a user's entry hiding a system one of the same id, entries marked Hidden left out.
QSet<QString> declaredSchemes();
// The name (its Name) of the application that opens links of `scheme`: the default one
// (`xdg-mime query default x-scheme-handler/SCHEME`), else the first entry that declares the
// scheme as declaredSchemes() finds them; empty when no entry does.
QString schemeHandlerName(const QString& scheme);

// An installed application: its desktop entry's id ("org.gimp.GIMP.desktop") and Name.
struct Application {
    QString entry;
    QString name;
};
// The applications whose entries say they open `mimeType` ("image/png"), by name: found as
// declaredSchemes() finds entries, those marked Hidden or NoDisplay left out.
QList<Application> applicationsFor(const QString& mimeType);

} // namespace desktopentry
} // namespace sv
