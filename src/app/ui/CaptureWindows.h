#pragma once

// The windows of captures in the running application: the floating capture windows, the
// editors (a stand-in until the annotation editor lands) and where captures go; installs the
// capture operations with them.

#include <QString>

namespace sv {

class VXAppDelegate;

namespace capturewindows {

// Main thread, once the QApplication runs. `program` is the screenshot tool.
void install(const QString& program, VXAppDelegate& delegate);

} // namespace capturewindows
} // namespace sv
