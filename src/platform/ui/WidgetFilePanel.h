#pragma once

// The file panel as a file dialog, opened with open() so that no nested event loop runs.

#include "platform/FilePanel.h"

namespace sv {

class WidgetFilePanel : public FilePanel {
public:
    // Installs it as the shared panel unless the environment is headless or requests are
    // answered from $SV_FILE_ANSWERS. Main thread, after the QApplication exists.
    static bool install();

    void present(const FilePanelRequest& request, Completion completion) override;
};

} // namespace sv
