#pragma once

// Reading a file that other programs and computers write (the sync folder and what its sync tool
// carries in): whatever is there is outside input. The file and every folder on its way below
// the given root are opened without following a symbolic link (O_NOFOLLOW), the file without
// blocking (O_NONBLOCK, so a FIFO or a device never holds the reader), and only a regular file
// of at most the given size is read. A refused file is logged once per path and reason.

#include "platform/Error.h"

#include <QByteArray>
#include <QString>

namespace sv::outsidefile {

inline const QString kErrorDomain = QStringLiteral("net.lumeno.Skyvessel.OutsideFile");
enum ErrorCode { Missing = 1, NotRegular = 2, TooLarge = 3, Unreadable = 4 };

// `relative` ("Documents/a.html") below the folder `root`, which is taken as it is.
Result<QByteArray> read(const QString& root, const QString& relative, qint64 maxBytes);

// A file the user chose (an import): links are followed, but only a regular file of at most
// `maxBytes` is read, and it is opened without blocking.
Result<QByteArray> readChosen(const QString& path, qint64 maxBytes);

// A file a record names by its path (a history record's local file, which may have come from
// another computer): only a regular file that is no symbolic link (lstat first, then opened
// with O_NOFOLLOW and checked again on the descriptor) of at most `maxBytes` is read.
Result<QByteArray> readLocal(const QString& path, qint64 maxBytes);
// Whether readLocal may read `path`: a regular file, no link (lstat only; nothing is opened).
bool isLocalRegularFile(const QString& path);

// True when `relative` below `root` is a regular file (no link on the way, the file no link).
bool isRegularFile(const QString& root, const QString& relative);

} // namespace sv::outsidefile
