#pragma once

// A file handed to the application from outside (a link of its URL scheme, D-Bus, sv, opened
// files, drops, `--upload`) is taken only when it is an existing regular file or, where the
// entry point takes them, a folder; nothing under /proc, /sys or /dev (canonical paths, so a
// link into them counts as well). The check only looks at the file (stat): nothing is opened,
// so a FIFO or a device never blocks the caller.

#include "platform/AlertService.h"
#include "platform/Error.h"

#include <QString>

namespace sv::handedfile {

enum Refusal {
    kMissing = 1,    // nothing there (or a relative path, or one holding a NUL)
    kNotRegular = 2, // a FIFO, a socket, a device
    kSystemFile = 3, // under /proc, /sys or /dev
    kFolder = 4,     // a folder where only files are taken
};

enum class Folders { Taken, Refused };

// Success, or an Error whose code is a Refusal and whose message names the path.
Status check(const QString& path, Folders folders = Folders::Taken);

// The alert for a refused file: "Cannot upload file: …" with the path as its text.
Alert refusalAlert(const Error& refusal);

} // namespace sv::handedfile
