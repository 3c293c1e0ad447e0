#pragma once

// Where the application sends finished captures: uploads through the upload engine (flagged as
// screenshots), the editors and floating windows through what the application installs.

#include "capture/ScreenshotCapture.h"

#include <functional>

namespace sv {

class AppCaptureRouting final : public CaptureRouting {
public:
    struct Hooks {
        std::function<void(const QString& path, const QImage& image, bool pretty)> openEditor;
        std::function<void(const QString& path, const QImage& image)> annotate;
        std::function<void(const QString& path, const QString& overrideName)> openFloating;
    };
    explicit AppCaptureRouting(Hooks hooks)
        : m_hooks(std::move(hooks)) {}

    void openEditor(const QString& path, const QImage& image, bool pretty) override;
    void annotate(const QString& path, const QImage& image) override;
    void openFloating(const QString& path, const QString& overrideName) override;
    void upload(const QString& path, bool ignoreFilenamePreference) override;
    void closePopover() override;

    // A capture (or an edited one) to the upload engine as a screenshot.
    static void uploadScreenshot(const QString& path, bool ignoreFilenamePreference);

private:
    Hooks m_hooks;
};

} // namespace sv
