#include "capture/VideoEditorOpener.h"

#include "platform/AlertService.h"
#include "platform/Log.h"

#include <mutex>

namespace sv::videoeditor {

namespace {
std::mutex g_mutex;
Opener g_opener;
} // namespace

void setOpener(Opener opener) {
    std::lock_guard lock(g_mutex);
    g_opener = std::move(opener);
}

void open(const QString& moviePath, bool withCompression, bool ownsFile) {
    SV_LOG_INFO(QStringLiteral("Opening the video editor for %1").arg(moviePath));
    Opener opener;
    {
        std::lock_guard lock(g_mutex);
        opener = g_opener;
    }
    if (opener) {
        opener(moviePath, withCompression, ownsFile);
        return;
    }
    showWarning(QStringLiteral("videoEditor.unavailable"),
                QStringLiteral("The video editor is not available"),
                QStringLiteral("This version of Skyvessel cannot edit recordings yet."));
}

} // namespace sv::videoeditor
