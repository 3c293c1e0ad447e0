#pragma once

// The video editor of the recordings, which opens a movie for cropping and trimming; the
// application installs the trim editor. Without one a warning says that it is not available.

#include <QString>
#include <functional>

namespace sv {

namespace videoeditor {

// `ownsFile`: the movie is a conversion made for the editor, deleted when it closes without an
// upload; any other movie (a floating capture's) is never deleted.
using Opener = std::function<void(const QString& moviePath, bool withCompression, bool ownsFile)>;
void setOpener(Opener opener);
// openVideoEditorWithURL:withCompression: on the main thread.
void open(const QString& moviePath, bool withCompression, bool ownsFile = false);

} // namespace videoeditor
} // namespace sv
