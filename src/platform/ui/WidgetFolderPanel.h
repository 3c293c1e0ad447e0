#pragma once

// The folder panel as a folder dialog, opened with open() so that no nested event loop runs.

#include "platform/FolderPanel.h"

namespace sv {

class WidgetFolderPanel : public FolderPanel {
public:
    // Installs it as the shared panel unless the environment is headless. Main thread, after
    // the QApplication exists.
    static bool install();

    void chooseFolder(const QString& message, const QString& startFolder,
                      Completion completion) override;
};

} // namespace sv
