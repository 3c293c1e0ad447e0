#pragma once

// The video editor of the recordings, which opens a movie for cropping and trimming; the
// recording subsystem installs it. Until then the stand-in says that it is not available.

#include <QString>
#include <functional>

namespace sv {

namespace videoeditor {

using Opener = std::function<void(const QString& moviePath, bool withCompression)>;
void setOpener(Opener opener);
// openVideoEditorWithURL:withCompression: on the main thread.
void open(const QString& moviePath, bool withCompression);

} // namespace videoeditor
} // namespace sv
