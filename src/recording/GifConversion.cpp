#include "recording/GifConversion.h"

#include "platform/AlertService.h"
#include "platform/Dispatch.h"
#include "platform/Log.h"
#include "platform/ProcessRunner.h"
#include "platform/SecureDefaults.h"
#include "platform/UrlOpener.h"
#include "platform/UserDefaults.h"
#include "recording/FfmpegInstaller.h"
#include "recording/FfmpegLocator.h"
#include "recording/RecordingArgv.h"
#include "recording/RecordingDelivery.h"
#include "recording/RecordingIndicators.h"
#include "recording/RecordingTexts.h"
#include "recording/VXScreenCaptureEngine.h"
#include "upload/VXSSHUpload.h"

#include <QFile>
#include <QFileInfo>

namespace sv {

namespace {

QString argvText(const QStringList& argv) {
    return argv.join(QLatin1Char(' '));
}

ProcessRequest requestFor(const QStringList& argv) {
    ProcessRequest request;
    request.program = argv.first();
    request.arguments = argv.mid(1);
    return request;
}

void removeTemporary(const QString& path) {
    SV_LOG_INFO(QStringLiteral("Removing %1 because it is a temporary file").arg(path));
    QFile::remove(path);
}

} // namespace

bool showGifHelp() {
    QString base = UserDefaults::standard().stringForKey(kUserGuideBaseUrlKey);
    if (base.isEmpty())
        base = QStringLiteral("https://skyvessel.app");
    return UrlOpener::shared()->openLink(
        base +
        QStringLiteral("/how-to/how-to-enable-gif-screen-recordings-and-install-ffmpeg.html"));
}

// ---- the check ----

FfmpegGate::FfmpegGate(Hooks hooks)
    : m_hooks(std::move(hooks)) {}

bool FfmpegGate::validateFfmpegStatic(bool selectAfterwards) {
    if (m_hooks.setBusy)
        m_hooks.setBusy(true);
    QString path;
    const FfmpegStatus status = FfmpegLocator::validateFFmpegStatus(&path);
    m_ffmpegPath = path;
    if (m_hooks.setBusy)
        m_hooks.setBusy(false);
    if (status == FfmpegQuarantined) {
        call(m_hooks.cancelSelection);
        ffmpegQuarantined();
        return false;
    }
    if (status != FfmpegReady) {
        call(m_hooks.cancelSelection);
        ffmpegNotInstalled();
        return false;
    }
    if (selectAfterwards)
        call(m_hooks.enterSelection);
    return true;
}

void FfmpegGate::ffmpegQuarantined() {
    call(m_hooks.convertToGifOff);
    call(m_hooks.cancelRecording);
    AlertService::shared()->show(Alert{recordingTexts::ffmpegQuarantined,
                                       recordingTexts::ffmpegQuarantinedText.arg(m_ffmpegPath),
                                       {recordingTexts::close, recordingTexts::learnMore},
                                       AlertStyle::Warning,
                                       QString(),
                                       QStringLiteral("ffmpegQuarantined")},
                                 [](const AlertResponse& response) {
                                     if (response.buttonIndex == 1)
                                         showGifHelp();
                                 });
}

void FfmpegGate::ffmpegNotInstalled() {
    call(m_hooks.convertToGifOff);
    Alert alert{recordingTexts::ffmpegNotInstalled,
                recordingTexts::ffmpegNotInstalledText,
                {recordingTexts::installAutomatically, recordingTexts::installManually,
                 recordingTexts::cancel},
                AlertStyle::Warning,
                QString(),
                QStringLiteral("ffmpegNotInstalled")};
    // Unanswered, nothing is installed.
    alert.defaultButton = 2;
    const Hooks hooks = m_hooks;
    AlertService::shared()->show(alert, [hooks](const AlertResponse& response) {
        if (response.buttonIndex == 0) {
            if (hooks.installStaticFfmpeg)
                hooks.installStaticFfmpeg();
            else
                FfmpegInstaller::shared().installStaticFfmpeg();
        } else if (response.buttonIndex == 1) {
            AlertService::shared()->show(Alert{recordingTexts::ffmpegManualInstall,
                                               recordingTexts::ffmpegManualInstallText,
                                               {recordingTexts::close, recordingTexts::learnMore},
                                               AlertStyle::Informational,
                                               QString(),
                                               QStringLiteral("ffmpegInstallManuallyHelp")},
                                         [hooks](const AlertResponse& help) {
                                             if (help.buttonIndex == 1) {
                                                 showGifHelp();
                                                 call(hooks.cancelRecording);
                                             }
                                         });
        } else {
            call(hooks.saveGifPresetOff);
        }
        call(hooks.cancelRecording);
    });
}

// ---- the conversion ----

GifConversion::GifConversion(RecordingIndicators& indicators, Hooks hooks)
    : m_indicators(indicators)
    , m_hooks(std::move(hooks)) {}

bool GifConversion::highQuality() const {
    return m_highQuality ? *m_highQuality
                         : UserDefaults::standard().boolForKey(kUseHqGifConversionKey);
}

void GifConversion::start(std::shared_ptr<VXSSHUpload> upload, const QString& movie,
                          const QString& ffmpeg, const QString& screen) {
    m_ffmpeg = ffmpeg;
    m_screen = screen;
    if (!highQuality()) {
        convertToGifAndUpload(std::move(upload), movie);
        return;
    }
    const QStringList argv = gifPaletteArgv(ffmpeg, movie);
    SV_LOG_INFO(QStringLiteral("FFMPEG: %1").arg(argvText(argv)));
    // The runner drains both streams; its output is not needed.
    ProcessRunner::runAsync(requestFor(argv), [this, upload, movie](Result<ProcessResult> r) {
        if (!r)
            SV_LOG_ERROR(QStringLiteral("FFMPEG Error: %1").arg(r.error().message));
        dispatch::main([this, upload, movie] { convertToGifAndUpload(upload, movie); });
    });
}

void GifConversion::convertToGifAndUpload(std::shared_ptr<VXSSHUpload> upload,
                                          const QString& movie) {
    SV_LOG_INFO(QStringLiteral("Converting %1 to gif").arg(movie));
    const QString gif = gifPathForMovie(movie);
    const QString palette = gifPalettePathForMovie(movie);
    const bool hq = highQuality();
    if (hq) {
        SV_LOG_INFO(QStringLiteral("FFMPEG: Use high quality gif conversion"));
        if (!QFileInfo::exists(palette)) {
            SV_LOG_ERROR(QStringLiteral("FFMPEG: High Quality GIF Conversion palette not found: %1")
                             .arg(palette));
            dispatch::main([this, upload, movie] { paletteFailed(upload, movie); });
            return;
        }
        SV_LOG_INFO(
            QStringLiteral("FFMPEG: High Quality GIF Conversion with palette: %1").arg(palette));
    }
    const QStringList argv = gifConvertArgv(m_ffmpeg, movie, hq);
    SV_LOG_INFO(QStringLiteral("Executing task %1").arg(argvText(argv)));
    ProcessRunner::runAsync(requestFor(argv), [this, upload, movie, gif,
                                               argv](Result<ProcessResult> result) {
        dispatch::main([this, upload, movie, gif, argv, result] {
            if (result && result.value().succeeded()) {
                SV_LOG_INFO(QStringLiteral("Successfully performed task: %1").arg(argvText(argv)));
                SV_LOG_INFO(QStringLiteral("Output: %1")
                                .arg(QString::fromUtf8(result.value().standardOutput)));
                removePalette(movie);
                if (m_hooks.conversionEnded)
                    m_hooks.conversionEnded();
                m_indicators.hideConvertingStatusItem();
                m_indicators.hideConvertingScreenRecording();
                if (QFileInfo(gif).size() > 0) {
                    if (!UserDefaults::standard().boolForKey(kKeepScreenRecordingsKey))
                        QFile::remove(movie);
                    deliver(upload, gif, 2);
                    finish(Outcome::Gif, gif);
                    return;
                }
                conversionFailed(upload, movie);
                return;
            }
            SV_LOG_ERROR(
                QStringLiteral("Error while performing task: %1, %2, %3, %4, %5")
                    .arg(argvText(argv),
                         result ? QString::fromUtf8(result.value().standardOutput) : QString(),
                         result ? QString::fromUtf8(result.value().standardError) : QString(),
                         result ? QString() : result.error().message, QString()));
            if (m_hooks.conversionEnded)
                m_hooks.conversionEnded();
            removePalette(movie);
            m_indicators.clearConvertingStatusItem();
            conversionFailed(upload, movie);
        });
    });
}

void GifConversion::removePalette(const QString& movie) {
    const QString palette = gifPalettePathForMovie(movie);
    if (QFileInfo::exists(palette)) {
        SV_LOG_INFO(QStringLiteral("Removing %1 because it was a temporary file already existing")
                        .arg(palette));
        QFile::remove(palette);
    }
}

void GifConversion::paletteFailed(std::shared_ptr<VXSSHUpload> upload, const QString& movie) {
    m_indicators.hideConvertingStatusItem();
    m_indicators.hideConvertingScreenRecording();
    if (m_hooks.conversionEnded)
        m_hooks.conversionEnded();
    askForMovie(std::move(upload), movie, recordingTexts::gifPaletteFailedText,
                QStringLiteral("gifPaletteFailed"));
}

void GifConversion::conversionFailed(std::shared_ptr<VXSSHUpload> upload, const QString& movie) {
    QFile::remove(gifPathForMovie(movie)); // a partial GIF of our own
    askForMovie(std::move(upload), movie, recordingTexts::gifFfmpegFailedText,
                QStringLiteral("gifConversionFailed"));
}

// A failed conversion offers the movie itself: "Upload .mov" delivers it, Cancel discards it.
void GifConversion::askForMovie(std::shared_ptr<VXSSHUpload> upload, const QString& movie,
                                const QString& text, const QString& identifier) {
    Alert alert{recordingTexts::gifConversionFailed,
                text,
                {recordingTexts::cancel, recordingTexts::uploadMov},
                AlertStyle::Warning,
                QString(),
                identifier};
    alert.defaultButton = 1;
    AlertService::shared()->show(alert, [this, upload, movie](const AlertResponse& response) {
        if (response.buttonIndex == 1) {
            movieFallback(upload, movie);
            return;
        }
        removeTemporary(movie);
        finish(Outcome::Discarded, QString());
    });
}

void GifConversion::movieFallback(std::shared_ptr<VXSSHUpload> upload, const QString& movie) {
    deliver(std::move(upload), movie, 1);
    finish(Outcome::Movie, movie);
}

void GifConversion::deliver(std::shared_ptr<VXSSHUpload> upload, const QString& file, int type) {
    if (SecureDefaults::standard().boolForKey(kScreenshotFloatingKey) && m_hooks.floatingCapture) {
        m_hooks.floatingCapture(file, type, QFileInfo(file).fileName(), m_screen);
        return;
    }
    upload->setRecording(true);
    upload->setIgnoreFilenamePreference(true);
    if (m_hooks.startUpload)
        m_hooks.startUpload(upload, file);
    else
        upload->upload(file);
}

void GifConversion::finish(Outcome outcome, const QString& file) {
    if (m_hooks.done)
        m_hooks.done(outcome, file);
}

} // namespace sv
