#include "platform/FolderPanel.h"

#include "platform/FilePanel.h"

#include <mutex>

namespace sv {
namespace {

// Asks the file panel, which answers headless runs from $SV_FILE_ANSWERS.
class FilePanelFolderPanel : public FolderPanel {
public:
    void chooseFolder(const QString& message, const QString& startFolder,
                      Completion completion) override {
        FilePanel::shared()->chooseFolder(message, startFolder, std::move(completion));
    }
};

std::mutex g_mutex;
std::shared_ptr<FolderPanel> g_panel;

} // namespace

std::shared_ptr<FolderPanel> FolderPanel::shared() {
    std::lock_guard lock(g_mutex);
    if (!g_panel)
        g_panel = std::make_shared<FilePanelFolderPanel>();
    return g_panel;
}

void FolderPanel::setShared(std::shared_ptr<FolderPanel> panel) {
    std::lock_guard lock(g_mutex);
    g_panel = std::move(panel);
}

} // namespace sv
