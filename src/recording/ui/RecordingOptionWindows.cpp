#include "recording/ui/RecordingOptionWindows.h"

#include "platform/AlertService.h"
#include "platform/Modules.h"
#include "platform/UserDefaults.h"
#include "recording/MicrophoneProbe.h"
#include "recording/RecordingControlTexts.h"
#include "recording/RecordingKeystrokes.h"
#include "recording/RecordingPixelateModel.h"
#include "recording/RecordingPixelation.h"
#include "recording/RecordingWindowModels.h"
#include "recording/WebcamPreview.h"
#include "recording/VXScreenRecorder.h"
#include "recording/ui/KeystrokeOverlayWindow.h"
#include "recording/ui/RecordingPixelateWindow.h"
#include "recording/ui/WebcamFeedModule.h"
#include "recording/ui/WebcamPreviewWindow.h"

#include <QTimer>

namespace sv::recordingoptions {

namespace texts = recordingControlTexts;

WebcamPreview::OpenFeed moduleFeed() {
    return [](const QString& id, QObject* parent, std::function<void(const QImage&)> frame,
              std::function<void(const Error&)> failed) -> QObject* {
        const auto* module = modules::load<WebcamFeedModule>("webcam");
        if (!module) {
            QTimer::singleShot(0, parent, [failed] {
                failed(makeError(kCameraErrorDomain, 3,
                                 texts::cameraNotFound));
            });
            return nullptr;
        }
        return module->open(id, parent, std::move(frame), [failed](const QString& reason) {
            failed(makeError(kCameraErrorDomain, 4,
                             reason.isEmpty() ? texts::cameraNotFound : reason));
        });
    };
}

void install(VXScreenCapture::Services& services,
             const std::shared_ptr<QPointer<VXScreenCapture>>& self,
             RecordingOptionDevices devices) {
    // The keystroke overlay.
    RecordingKeystrokes::Hooks keyHooks;
    keyHooks.openWindow = [](KCDefaultVisualizer* visualizer) {
        new KeystrokeOverlayWindow(visualizer);
    };
    keyHooks.forwarding = [self] { return *self && (*self)->recordKeys() && (*self)->isRecording(); };
    auto keystrokes = std::make_shared<RecordingKeystrokes>(keyHooks);
    services.hooks.captureKeysProbe = [self, keystrokes] {
        const Status probed = keystrokes->probe();
        if (probed || !*self)
            return;
        VXScreenCapture* controller = *self;
        controller->cancelSelection();
        controller->cancelRecording();
        controller->setRecordKeys(false);
        controller->saveButtonPresets(false);
        AlertService::shared()->show(Alert{texts::permissionsTitle,
                                           texts::keysPermissionText.arg(probed.error().message),
                                           {texts::permissionsClose},
                                           AlertStyle::Critical,
                                           {},
                                           QStringLiteral("recordingKeysPermission")});
    };
    services.hooks.startCaptureKeys = [self, keystrokes] {
        if (*self && (*self)->recordKeys())
            keystrokes->start((*self)->visualizerPoint());
    };
    services.hooks.stopCaptureKeys = [keystrokes] { keystrokes->stop(); };
    services.hooks.moveVisualizer = [keystrokes](QPoint point) { keystrokes->move(point); };

    // The pixelation windows.
    RecordingPixelation::Hooks pixelationHooks;
    pixelationHooks.openWindow = [](RecordingPixelateModel* model) {
        auto* window = new RecordingPixelateWindow(model);
        window->show();
        window->raise();
        window->activateWindow();
    };
    auto pixelation = std::make_shared<RecordingPixelation>(pixelationHooks);
    services.hooks.addPixelationWindow = [pixelation](QRect screen) {
        pixelation->addWindow(screen);
    };
    services.hooks.pixelationClickThrough = [pixelation](bool on) {
        pixelation->setClickThrough(on);
    };
    services.hooks.preparePixelation = pixelation->engineHook();
    services.hooks.bindPixelation = [pixelation](
                                        const std::shared_ptr<VXScreenRecorder>& recorder) {
        if (!recorder) {
            pixelation->setRecording(nullptr, QRect(), 0, 0, 1.0);
            return;
        }
        const RecordingPlan& plan = recorder->plan();
        pixelation->setRecording(recorder->captureEngine(), plan.grabRect, int(plan.outputWidth),
                                 int(plan.outputHeight), recorder->scaleFactor);
    };
    services.hooks.closePixelationWindows = [pixelation] { pixelation->closeAll(); };

    // The webcam preview.
    WebcamPreview::Services camera;
    camera.cameras = devices.cameras ? devices.cameras : [] { return listVideoInputs(); };
    camera.openFeed = devices.openFeed ? devices.openFeed : moduleFeed();
    camera.openWindow = [](WebcamPreviewModel* model) {
        auto* window = new WebcamPreviewWindow(model);
        window->show();
        window->raise();
    };
    auto preview = std::make_shared<WebcamPreview>(camera);
    QObject::connect(preview.get(), &WebcamPreview::failed, preview.get(), [self](const Error& error) {
        if (*self)
            (*self)->cameraFailed(error);
    });
    services.hooks.startWebcamPreview = [preview](QPoint point) { preview->start(point); };
    services.hooks.endWebcamPreview = [preview] { preview->end(); };

    // The microphone check.
    services.microphone = pulseAudioMicrophone();
}

} // namespace sv::recordingoptions
