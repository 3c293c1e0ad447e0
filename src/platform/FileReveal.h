#pragma once

// Showing a file in the file manager: the desktop's org.freedesktop.FileManager1.ShowItems,
// or, when no file manager answers, the file's folder opened in the default application.
// With $SV_REVEAL_LOG set (tests, svtool) the path is appended to that file as one line instead.

#include <QString>

namespace sv {

void revealInFileManager(const QString& path);

} // namespace sv
