#include "capture/ScreenshotCapture.h"

#include "capture/CaptureAINaming.h"
#include "capture/CaptureNaming.h"
#include "capture/CapturePostProcessing.h"
#include "platform/Clipboard.h"
#include "platform/Dispatch.h"
#include "platform/Log.h"
#include "platform/ProcessRunner.h"
#include "platform/SecureDefaults.h"
#include "store/services/AppLogging.h"

#include <QDateTime>
#include <QFileInfo>

namespace sv {

ScreenshotCapture::ScreenshotCapture(std::shared_ptr<CaptureRouting> routing, Tool tool,
                                     Keyring& keyring)
    : m_routing(std::move(routing))
    , m_tool(std::move(tool))
    , m_keyring(keyring) {}

CaptureToolResult ScreenshotCapture::parseToolOutput(const QByteArray& output) {
    CaptureToolResult result;
    const QList<QByteArray> lines = output.trimmed().split('\n');
    for (const QByteArray& field :
         lines.isEmpty() ? QList<QByteArray>{} : lines.last().split(' ')) {
        if (field.startsWith("screen="))
            result.screen = QString::fromUtf8(field.mid(7));
        else if (field.startsWith("scale=")) {
            bool ok = false;
            const double scale = field.mid(6).toDouble(&ok);
            if (ok && scale > 0 && scale < 16)
                result.scale = scale;
        }
    }
    return result;
}

ScreenshotCapture::Tool ScreenshotCapture::childProcessTool(const QString& program) {
    return [program](const QStringList& argv) {
        ProcessRequest request;
        request.program = program;
        request.arguments = QStringList{QStringLiteral("--screencapture")} + argv;
        auto ran = ProcessRunner::run(request);
        if (!ran) {
            SV_LOG_ERROR(ran.error().message);
            return CaptureToolResult{};
        }
        if (!ran->standardError.isEmpty())
            SV_LOG_INFO(QString::fromUtf8(ran->standardError.trimmed()));
        return parseToolOutput(ran->standardOutput);
    };
}

void ScreenshotCapture::captureAndUploadScreenshot(bool selection, bool window, bool pretty,
                                                   bool timeout) {
    auto text = [](bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); };
    AppLogging::shared().track(QStringLiteral("screenshot"),
                               {{QStringLiteral("selection"), text(selection)},
                                {QStringLiteral("window"), text(window)},
                                {QStringLiteral("pretty"), text(pretty)}});
    SecureDefaults& secure = SecureDefaults::standard();
    const CaptureRequest request{
        .selection = selection, .window = window, .pretty = pretty, .timeout = timeout};
    const QString extension =
        captureExtension(request, secure.integerForKey(QStringLiteral("screenshot_format")));
    auto path = capturenaming::targetPath(QDateTime::currentDateTime(), extension);
    if (!path)
        return;
    const QString target = *path;
    const QStringList argv =
        captureArgv(request, secure.boolForKey(QStringLiteral("screenshot_shadow")),
                    secure.integerForKey(QStringLiteral("screenshot_format")), target);
    auto self = shared_from_this();
    dispatch::global(dispatch::QoS::Default, [self, argv, target, extension, pretty] {
        const CaptureToolResult tool = self->m_tool(argv);
        if (!QFileInfo(target).isFile()) {
            SV_LOG_ERROR(QStringLiteral("Error while creating screenshot file %1").arg(target));
            return;
        }
        SV_LOG_INFO(QStringLiteral("Uploading screenshot %1").arg(target));
        if (!postprocessing::processUploadCapture(target,
                                                  CaptureProcessing::fromSettings(tool.scale)))
            return;
        dispatch::main([self, target, extension, pretty] {
            capturenaming::applyAIName(
                target, extension, QFileInfo(target).fileName(),
                [self, pretty](const QString& path, const QString& name) {
                    self->actuallyUploadScreenshot(path, pretty, name);
                },
                self->m_keyring);
        });
    });
}

void ScreenshotCapture::captureAndAnnotate() {
    SecureDefaults& secure = SecureDefaults::standard();
    const CaptureRequest request{.annotate = true};
    const qint64 format = secure.integerForKey(QStringLiteral("screenshot_format"));
    const QString extension = captureExtension(request, format);
    auto path = capturenaming::targetPath(QDateTime::currentDateTime(), extension);
    if (!path)
        return;
    const QString target = *path;
    const QStringList argv = captureArgv(
        request, secure.boolForKey(QStringLiteral("screenshot_shadow")), format, target);
    auto self = shared_from_this();
    dispatch::global(dispatch::QoS::Default, [self, argv, target, extension] {
        const CaptureToolResult tool = self->m_tool(argv);
        if (!QFileInfo(target).isFile())
            return; // cancelled: nothing is said
        const QImage image = postprocessing::processAnnotateCapture(
            target, CaptureProcessing::fromSettings(tool.scale));
        dispatch::main([self, target, extension, image] {
            self->m_routing->closePopover();
            dispatch::main([self, target, extension, image] {
                capturenaming::applyAIName(
                    target, extension, QFileInfo(target).fileName(),
                    [self, image](const QString& path, const QString&) {
                        self->m_routing->annotate(path, image);
                    },
                    self->m_keyring);
            });
        });
    });
}

void ScreenshotCapture::actuallyUploadScreenshot(const QString& path, bool pretty,
                                                 const QString& overrideName) {
    if (pretty) {
        m_routing->openEditor(path, QImage(path), true);
        return;
    }
    SecureDefaults& secure = SecureDefaults::standard();
    if (secure.boolForKey(QStringLiteral("screenshot_floating"))) {
        if (secure.boolForKey(QStringLiteral("screenshot_copyToClipboard")))
            capturenaming::copyFileToClipboard(*Clipboard::shared(), path);
        m_routing->openFloating(path, overrideName);
        return;
    }
    m_routing->upload(path, !overrideName.isEmpty());
}

} // namespace sv
