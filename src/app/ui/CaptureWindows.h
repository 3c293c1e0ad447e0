#pragma once

// The windows of captures in the running application: the floating capture windows, the
// annotation editors, the newer and the older, and where captures go; installs the
// capture operations with them.

#include <QString>

class QWidget;

namespace sv {

class VXAppDelegate;

namespace capturewindows {

// Main thread, once the QApplication runs. `program` is the screenshot tool.
void install(const QString& program, VXAppDelegate& delegate);
// The trim editor for a movie, not yet shown (released when closed); null when the file is
// missing. `ownsFile`: the movie is deleted when the editor closes without an upload.
QWidget* videoEditorWindow(const QString& path, bool compression, bool ownsFile);
// The older annotation window on a generated sample picture (`--show annotation-legacy`).
QWidget* legacyAnnotationSampleWindow();
// The older annotation window on a picture file; null when the file cannot be read.
QWidget* legacyAnnotationWindow(const QString& path);

} // namespace capturewindows
} // namespace sv
