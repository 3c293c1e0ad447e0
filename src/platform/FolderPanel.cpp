#include "platform/FolderPanel.h"

#include "platform/Log.h"

#include <mutex>

namespace sv {
namespace {

class NoFolderPanel : public FolderPanel {
public:
    void chooseFolder(const QString& message, const QString&, Completion completion) override {
        SV_LOG_INFO(
            QStringLiteral("No folder can be chosen here (%1); nothing was chosen").arg(message));
        if (completion)
            completion(QString());
    }
};

std::mutex g_mutex;
std::shared_ptr<FolderPanel> g_panel;

} // namespace

std::shared_ptr<FolderPanel> FolderPanel::shared() {
    std::lock_guard lock(g_mutex);
    if (!g_panel)
        g_panel = std::make_shared<NoFolderPanel>();
    return g_panel;
}

void FolderPanel::setShared(std::shared_ptr<FolderPanel> panel) {
    std::lock_guard lock(g_mutex);
    g_panel = std::move(panel);
}

} // namespace sv
