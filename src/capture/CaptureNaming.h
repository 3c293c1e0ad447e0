#pragma once

// The names and places of fresh captures: "Screen<sep>Shot<sep><date>.<ext>" passed through the
// capture template, in the application's support folder; and the file URL put on the clipboard
// for a capture (text/uri-list and x-special/gnome-copied-files).

#include "platform/Error.h"

#include <QDateTime>
#include <QString>

namespace sv {

class Clipboard;

namespace capturenaming {

// "yyyy-MM-dd-HH-mm-ss-SS" in local time, "SS" the hundredths of a second.
QString dateText(const QDateTime& when);
// "Screen" sep "Shot" sep date "." ext, the separator from `filenameSpaceReplacement`.
QString rawName(qint64 spaceReplacement, const QDateTime& when, const QString& extension);
// The raw name through the capture template of the empty connection key.
QString finalName(const QDateTime& when, const QString& extension);
// The support folder plus the final name (made free with "-2", "-3" … when taken); an Error
// when the folder cannot be made.
Result<QString> targetPath(const QDateTime& when, const QString& extension);

// Clears the clipboard and puts the file's URL on it, as file managers copy files.
void copyFileToClipboard(Clipboard& clipboard, const QString& path);

} // namespace capturenaming
} // namespace sv
