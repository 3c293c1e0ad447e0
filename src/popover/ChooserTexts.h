#pragma once

// Every text the connection chooser shows: its title, the footer hint, the details area with its
// column titles and explanation, the name field's placeholder, the reset button's help tag and
// the multi-file header.

#include "platform/DateText.h"

#include <QString>
#include <QStringList>

namespace sv::choosertexts {

// Window managers and tests find the panel by this title.
inline QString windowTitle() { return QStringLiteral("Connection Chooser"); }
inline QString hint() { return QStringLiteral("Select a connection or press a shortcut to upload the file."); }
inline QString showDetails() { return QStringLiteral("Show Details"); }
inline QString hideDetails() { return QStringLiteral("Hide Details"); }
inline QString detailsExplanation() { return QStringLiteral("Overrides the global or connection-specific behavior."); }
inline QString landingPageTitle() { return QStringLiteral("Landing Page (L)"); }
inline QString urlShortenerTitle() { return QStringLiteral("URL Shortener (S)"); }
inline QString automaticDeletionTitle() { return QStringLiteral("Automatic Deletion (D)"); }
inline QString encryptionTitle() { return QStringLiteral("Encryption (E)"); }
inline QString filenamePlaceholder() { return QStringLiteral("Filename.ext"); }
inline QString resetFilenameHelp() { return QStringLiteral("Reset Filename Override"); }
// "3 Files"
inline QString numberOfFiles(qint64 count) { return QString::number(count) + QStringLiteral(" Files"); }
// The close button's accessible name.
inline QString close() { return QStringLiteral("Close"); }
// The date field's format: the date only.
inline QString dateFormat() { return datetext::dateFieldFormat(); }

// The made-up pending file of the chooser opened by name.
inline QString exampleFilename() { return QStringLiteral("example.png"); }

// The three values of an override toggle, in their order.
inline QString toggleNone() { return QStringLiteral("-"); }
inline QString toggleOff() { return QStringLiteral("off"); }
inline QString toggleOn() { return QStringLiteral("on"); }
inline QStringList toggleStates() { return {toggleNone(), toggleOff(), toggleOn()}; }

} // namespace sv::choosertexts
