#pragma once

// Files opened with the application (the desktop's "Open With", a file handed to a later start,
// files dropped on the drag-wiggle panel): a connection or preferences file may be imported,
// everything else is uploaded, the first file now and the rest queued, or all of them as one
// archive when `zipMultipleFiles` is on.

#include <QStringList>

namespace sv {

class OpenedFiles {
public:
    OpenedFiles() = delete;

    // Main thread. Before the launch has finished the call is retried a second later.
    static void applicationOpenFiles(const QStringList& paths);
};

} // namespace sv
