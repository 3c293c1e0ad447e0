#include "recording/RecordingDelivery.h"

#include "platform/AlertService.h"
#include "platform/Dispatch.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/ProcessRunner.h"
#include "platform/SecureDefaults.h"
#include "platform/UserDefaults.h"
#include "recording/FfmpegLocator.h"
#include "recording/LibavSupport.h"
#include "recording/RecordingArgv.h"
#include "recording/RecordingIndicators.h"
#include "recording/RecordingTexts.h"
#include "recording/VXScreenCaptureEngine.h"
#include "store/services/ManageFilenameHelper.h"
#include "upload/VXSSHUpload.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

namespace sv {

struct RecordingDelivery::Call {
    std::shared_ptr<VXSSHUpload> upload;
    std::optional<ConversionRange> range;
    QString source;
    QString output;
    bool ignoreFloating = false;
    QString screen;
    Done done;
    Source kind = Source::Temporary;
};

namespace {

void removeTemporary(const QString& path, RecordingDelivery::Source kind) {
    if (kind != RecordingDelivery::Source::Temporary)
        return;
    SV_LOG_INFO(QStringLiteral("Removing %1 because it is a temporary file").arg(path));
    QFile::remove(path);
}

void removeSourceUnlessKept(const QString& source, RecordingDelivery::Source kind) {
    if (kind == RecordingDelivery::Source::Temporary &&
        !UserDefaults::standard().boolForKey(kKeepScreenRecordingsKey))
        QFile::remove(source);
}

} // namespace

RecordingDelivery::RecordingDelivery(RecordingIndicators& indicators,
                                     RecordingDestinations destinations)
    : m_indicators(indicators)
    , m_destinations(std::move(destinations)) {}

QString RecordingDelivery::outputPath() {
    const QString name =
        QStringLiteral("Screen-Recording-%1.mp4")
            .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-HH-mm-ss")));
    const QString config = ManageFilenameHelper::captureConfigForConnection(QString());
    const QString processed = ManageFilenameHelper::processFilename(name, config, QString(), false);
    const Result<QString> folder = paths::applicationFolder();
    return (folder ? folder.value() : QString()) + processed;
}

void RecordingDelivery::endIndicators() {
    m_indicators.clearConvertingStatusItem();
    m_indicators.hideConvertingScreenRecording();
    m_indicators.hideConvertingStatusItem();
}

void RecordingDelivery::uploadWithTrim(std::optional<ConversionRange> range, const QString& source,
                                       bool compression, bool ignoreFloating, const QString& screen,
                                       Done done, Source kind) {
    Q_UNUSED(compression);
    auto call = std::make_shared<Call>();
    call->upload = VXSSHUpload::create();
    call->range = range;
    call->source = source;
    call->ignoreFloating = ignoreFloating;
    call->screen = screen;
    call->done = std::move(done);
    call->kind = kind;
    const QString last = QFileInfo(source).fileName();
    SV_LOG_INFO(QStringLiteral("[FloatingCapture] uploadWithTrim called: file=%1 captureScreen=%2 "
                               "ignoreFloating=%3")
                    .arg(last.isEmpty() ? source : last,
                         screen.isEmpty() ? QStringLiteral("nil") : screen,
                         ignoreFloating ? QStringLiteral("YES") : QStringLiteral("NO")));
    call->output = outputPath();
    SV_LOG_INFO(QStringLiteral("Converting to: %1").arg(call->output));
    SV_LOG_INFO(QStringLiteral("Uploading %1 (%2)").arg(source, call->output));

    if (QFileInfo(last).suffix() == QLatin1String("mp4")) {
        if (!range) {
            SV_LOG_INFO(QStringLiteral("Already mp4, uploading…"));
            endIndicators();
            call->upload->setRecording(true);
            call->upload->setIgnoreFilenamePreference(true);
            if (m_destinations.startUpload)
                m_destinations.startUpload(call->upload, source);
            else
                call->upload->upload(source);
            if (call->done)
                call->done(Outcome::Uploaded, source);
            return;
        }
        if (!ignoreFloating) {
            uploadWithTrim(range, source, false, true, screen, std::move(call->done), kind);
            return;
        }
    }

    m_indicators.addConvertingMenuBarItem();
    QString ffmpeg;
    FfmpegLocator::validateFFmpegStatus(&ffmpeg);
    if (UserDefaults::standard().boolForKey(kUseFfmpegToConvertKey) && !ffmpeg.isEmpty())
        convertWithFfmpeg(call, ffmpeg);
    else
        convertWithEncoder(call);
}

void RecordingDelivery::convertWithFfmpeg(const std::shared_ptr<Call>& call,
                                          const QString& ffmpeg) {
    const QStringList argv = recordingFfmpegArgv(ffmpeg, call->source, call->output, call->range);
    SV_LOG_INFO(QStringLiteral("Executing task %1").arg(argv.join(QLatin1Char(' '))));
    ProcessRequest request;
    request.program = argv.first();
    request.arguments = argv.mid(1);
    ProcessRunner::runAsync(request, [this, call, argv](Result<ProcessResult> result) {
        dispatch::main([this, call, argv, result] {
            endIndicators();
            if (result && result.value().succeeded()) {
                SV_LOG_INFO(QStringLiteral("Successfully performed task: %1")
                                .arg(argv.join(QLatin1Char(' '))));
                SV_LOG_INFO(QStringLiteral("Output: %1")
                                .arg(QString::fromUtf8(result.value().standardOutput)));
                // Only a file that opens as a movie counts as the conversion.
                if (av::isUsableMovie(call->output)) {
                    removeSourceUnlessKept(call->source, call->kind);
                    deliver(call, call->output, true);
                    return;
                }
                QFile::remove(call->output);
            } else {
                SV_LOG_ERROR(
                    QStringLiteral("Error while performing task: %1, %2, %3, %4, %5")
                        .arg(argv.join(QLatin1Char(' ')),
                             result ? QString::fromUtf8(result.value().standardOutput) : QString(),
                             result ? QString::fromUtf8(result.value().standardError) : QString(),
                             result ? QString() : result.error().message, QString()));
                QFile::remove(call->output);
            }
            conversionFailed(call, recordingTexts::mp4FfmpegFailedText);
        });
    });
}

void RecordingDelivery::convertWithEncoder(const std::shared_ptr<Call>& call) {
    auto convert = std::make_shared<VXConvertAsset>();
    convert->setTimeRange(call->range);
    convert->successBlock = [this, call, convert] {
        endIndicators();
        // The re-encoder's word alone is not enough: the file must open as a movie.
        if (!av::isUsableMovie(call->output)) {
            QFile::remove(call->output);
            conversionFailed(call, recordingTexts::mp4EncoderFailedText);
            return;
        }
        removeSourceUnlessKept(call->source, call->kind);
        deliver(call, call->output, true);
    };
    convert->failureBlock = [this, call, convert] {
        endIndicators();
        QFile::remove(call->output);
        conversionFailed(call, recordingTexts::mp4EncoderFailedText);
    };
    convert->convertAsset(call->source, call->output, false);
}

void RecordingDelivery::conversionFailed(const std::shared_ptr<Call>& call, const QString& text) {
    Alert alert{recordingTexts::mp4ConversionFailed,
                text,
                {recordingTexts::cancel, recordingTexts::uploadMov},
                AlertStyle::Warning,
                QString(),
                QStringLiteral("recordingConversionFailed")};
    alert.defaultButton = 1;
    AlertService::shared()->show(alert, [this, call](const AlertResponse& response) {
        if (response.buttonIndex == 1) {
            deliver(call, call->source, false);
            return;
        }
        removeTemporary(call->source, call->kind);
        if (call->done)
            call->done(Outcome::Discarded, QString());
    });
}

void RecordingDelivery::deliver(const std::shared_ptr<Call>& call, const QString& file,
                                bool fresh) {
    if (!call->ignoreFloating && SecureDefaults::standard().boolForKey(kScreenshotFloatingKey) &&
        m_destinations.floatingCapture) {
        m_destinations.floatingCapture(file, FloatingCaptureType::video, true,
                                       QFileInfo(call->output).fileName(), call->screen);
        if (call->done)
            call->done(Outcome::Floating, file);
        return;
    }
    if (!call->ignoreFloating && UserDefaults::standard().boolForKey(kShowVideoEditorKey) &&
        m_destinations.openVideoEditor) {
        m_destinations.openVideoEditor(file, false, fresh);
        if (call->done)
            call->done(Outcome::Editor, file);
        return;
    }
    call->upload->setRecording(true);
    call->upload->setIgnoreFilenamePreference(true);
    if (m_destinations.startUpload)
        m_destinations.startUpload(call->upload, file);
    else
        call->upload->upload(file);
    if (call->done)
        call->done(Outcome::Uploaded, file);
}

} // namespace sv
