#pragma once

// Taking a screenshot and sending it on: the upload capture (full screen, selection, window,
// framed, countdown) and the annotate capture. The tool runs as a child process
// (`skyvessel --screencapture ARGV…`) on a background queue; no file afterwards means the user
// cancelled. The capture is post-processed with the scale of the screen it came from, may get
// an AI name, and is routed on the main queue to the editor, a floating window or an upload.

#include "capture/CaptureArgv.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace sv {

class Keyring;

struct CaptureToolResult {
    QString screen;   // the screen the capture came from, as the tool names it
    double scale = 1; // its scale
};

// Where finished captures go; the application implements it. Main thread.
class CaptureRouting {
public:
    virtual ~CaptureRouting() = default;
    // The built-in editor; `pretty` preselects the framed backdrop.
    virtual void openEditor(const QString& path, const QImage& image, bool pretty) = 0;
    // The annotation application chosen in the settings.
    virtual void annotate(const QString& path, const QImage& image) = 0;
    virtual void openFloating(const QString& path, const QString& overrideName) = 0;
    virtual void upload(const QString& path, bool ignoreFilenamePreference) = 0;
    virtual void closePopover() = 0;
};

class ScreenshotCapture : public std::enable_shared_from_this<ScreenshotCapture> {
public:
    // Runs the tool with an argument vector and waits (a background queue); the result's screen
    // and scale as the tool printed them.
    using Tool = std::function<CaptureToolResult(const QStringList& argv)>;

    ScreenshotCapture(std::shared_ptr<CaptureRouting> routing, Tool tool, Keyring& keyring);

    // `program --screencapture ARGV…`, its last output line read for the screen and scale.
    static Tool childProcessTool(const QString& program);
    // "screen=NAME scale=S" as the tool prints it; scale 1 when missing.
    static CaptureToolResult parseToolOutput(const QByteArray& output);

    // Main thread; both return at once.
    void captureAndUploadScreenshot(bool selection, bool window, bool pretty, bool timeout);
    void captureAndAnnotate();
    // The routing of a finished, post-processed capture (main thread).
    void actuallyUploadScreenshot(const QString& path, bool pretty, const QString& overrideName);

private:
    std::shared_ptr<CaptureRouting> m_routing;
    Tool m_tool;
    Keyring& m_keyring;
};

} // namespace sv
