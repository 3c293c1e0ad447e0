#include "capture/CaptureAINaming.h"

#include "links/AIFilenames.h"
#include "platform/Keyring.h"
#include "platform/Log.h"
#include "platform/UserDefaults.h"

#include <QFileInfo>

namespace sv::capturenaming {

void applyAIName(const QString& path, const QString& extension, const QString& fallbackName,
                 NamedCapture next, Keyring& keyring) {
    UserDefaults& defaults = UserDefaults::standard();
    const bool skyvessel = defaults.boolForKey(QStringLiteral("ai_screenshot_filenames_skyvessel"));
    auto finished = [path, fallbackName, next](bool success, const QString& newPath) {
        if (success && !newPath.isEmpty()) {
            next(newPath, QFileInfo(newPath).fileName());
            return;
        }
        SV_LOG_ERROR(
            QStringLiteral("Failed to get filename from OpenAI, using original filename %1")
                .arg(QFileInfo(path).fileName()));
        next(path, fallbackName);
    };
    if (defaults.boolForKey(QStringLiteral("ai_screenshot_filenames"))) {
        auto key = keyring.read(QStringLiteral("Skyvessel"), QStringLiteral("openai-api-key"));
        const QString apiKey = key && key->has_value() ? **key : QString();
        if (!apiKey.isEmpty()) {
            ai::askOpenAIForGeneratedFilename(path, extension, apiKey, finished);
            return;
        }
        SV_LOG_ERROR(
            QStringLiteral("OpenAI API key is not set, cannot use AI filename generation."));
    }
    if (skyvessel) {
        ai::askSkyvesselAIForGeneratedFilename(path, extension, finished);
        return;
    }
    next(path, fallbackName);
}

} // namespace sv::capturenaming
