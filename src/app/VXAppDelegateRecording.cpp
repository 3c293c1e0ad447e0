// The delegate's part in delivering recordings: the floating capture of a file and the
// post-processing of a finished recording.
#include "app/VXAppDelegate.h"
#include "capture/VideoEditorOpener.h"
#include "platform/Dispatch.h"
#include "store/services/AppLogging.h"
#include "upload/VXSSHUpload.h"

namespace sv {

void VXAppDelegate::floatingCaptureWithPath(const QString& path, FloatingCaptureType type,
                                            bool addToCaptures, const QString& filename,
                                            const QString& screen) {
    if (m_openFloating)
        m_openFloating(path, type, addToCaptures, filename, screen);
}

void VXAppDelegate::uploadWithTrim(std::optional<ConversionRange> range, const QString& source,
                                   bool compression, bool ignoreFloating, const QString& screen,
                                   bool usersOwn) {
    if (!m_recordingDelivery) {
        RecordingDestinations destinations;
        destinations.floatingCapture =
            [this](const QString& path, FloatingCaptureType type, bool add, const QString& filename,
                   const QString& on) { floatingCaptureWithPath(path, type, add, filename, on); };
        destinations.openVideoEditor = [](const QString& path, bool withCompression,
                                          bool ownsFile) {
            videoeditor::open(path, withCompression, ownsFile);
        };
        m_recordingDelivery =
            std::make_unique<RecordingDelivery>(m_recordingIndicators, std::move(destinations));
    }
    m_recordingDelivery->uploadWithTrim(range, source, compression, ignoreFloating, screen, {},
                                        usersOwn ? RecordingDelivery::Source::UsersOwn
                                                 : RecordingDelivery::Source::Temporary);
}

VXScreenCapture::Services VXAppDelegate::screenCaptureServices() {
    VXScreenCapture::Services services;
    services.indicators = &m_recordingIndicators;
    services.uploadWithTrim = [this](const QString& movie, bool compression,
                                     const QString& screen) {
        uploadWithTrim(std::nullopt, movie, compression, false, screen);
    };
    services.convertToGif = [this](const QString& movie, const QString& ffmpeg,
                                   const QString& screen) {
        GifConversion::Hooks hooks;
        hooks.floatingCapture = [this](const QString& path, int type, const QString& filename,
                                       const QString& on) {
            floatingCaptureWithPath(path, FloatingCaptureType(type), true, filename, on);
        };
        m_gifConversion = std::make_unique<GifConversion>(m_recordingIndicators, hooks);
        m_gifConversion->start(VXSSHUpload::create(), movie, ffmpeg, screen);
    };
    services.track = [](const QString& event, const QMap<QString, QString>& properties) {
        AppLogging::shared().track(event, properties);
    };
    return services;
}

} // namespace sv
