#pragma once

// The picture in a file a record names (a history record's local file). The record may have
// come from another computer through the sync folder, so the path is outside input: the file is
// read under the rule of OutsideFile.h's readLocal (a regular file, no link, never blocking on a
// FIFO or a device) and at most maxFileBytes() of it, and a file that can be large is read off
// the main thread with the caller going on in a callback on the main thread.

#include "platform/Error.h"

#include <QImage>
#include <QString>
#include <functional>

namespace sv::localimage {

// The largest file read as a picture: Qt's image allocation limit (QImageReader, 128 MB unless
// the application changed it), since a file larger than that is no picture Qt would decode.
qint64 maxFileBytes();

// The path of a record's local file: a "file:" URL's path, or the text when it is an absolute
// path; "" otherwise.
QString pathOf(const QString& localUrl);

// Whether `localUrl` names a file that may be read as a picture (lstat only: nothing is opened).
bool isReadable(const QString& localUrl);

// The picture; an Error saying why the file was refused or is no picture (outsidefile's codes,
// or NotAPicture). Any thread.
inline constexpr int kNotAPicture = 100;
Result<QImage> read(const QString& localUrl);

// read() on a worker; `done` runs on the main thread afterwards.
using Done = std::function<void(const Result<QImage>& picture)>;
void load(const QString& localUrl, Done done);

} // namespace sv::localimage
