#include "recording/VideoEditorViewModel.h"

#include "platform/AlertService.h"
#include "platform/Dispatch.h"
#include "platform/FilePanel.h"
#include "platform/Log.h"
#include "recording/LibavSupport.h"
#include "recording/VideoEditorTexts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QUuid>
#include <algorithm>
#include <cstdio>

namespace sv {

namespace {

QString canonical(const QString& path) {
    const QFileInfo info(path);
    const QString c = info.canonicalFilePath();
    return c.isEmpty() ? info.absoluteFilePath() : c;
}

// A name beside the target, hidden, with the target's extension (which picks the container).
QString temporaryBeside(const QString& target) {
    const QFileInfo info(target);
    return info.absoluteDir().filePath(QStringLiteral(".%1.saving-%2.%3")
                                           .arg(info.completeBaseName(),
                                                QUuid::createUuid().toString(QUuid::Id128).left(8),
                                                info.suffix()));
}

// Moves `from` over `to`; the old target goes only once the new file is in place.
Status moveInto(const QString& from, const QString& to) {
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        return makeError(QStringLiteral("VideoEditor"), 1,
                         QStringLiteral("%1 could not be written.").arg(to));
    return {};
}

} // namespace

VideoEditorViewModel::VideoEditorViewModel(const QString& moviePath, bool compression,
                                           bool ownsFile, Services services, QSize visibleArea,
                                           double scale, QObject* parent)
    : WindowModel(videoEditorTexts::windowTitle, QSize(), parent)
    , m_path(moviePath)
    , m_compression(compression)
    , m_ownsFile(ownsFile)
    , m_services(std::move(services)) {
    setKeepsGeometry(false);
    if (!QFileInfo::exists(moviePath)) {
        SV_LOG_ERROR(QStringLiteral("Video file %1 does not exist, cancelling…").arg(moviePath));
        m_loaded = false;
        setInitialSize(windowSize(QSize(), visibleArea, scale));
        Alert alert{videoEditorTexts::missingTitle,
                    videoEditorTexts::missingText,
                    {videoEditorTexts::ok},
                    AlertStyle::Warning,
                    QString(),
                    QStringLiteral("videoEditorMissingFile")};
        AlertService::shared()->show(alert);
        return;
    }
    SV_LOG_INFO(QStringLiteral("Loading video file %1").arg(moviePath));
    const auto info = av::probeMovie(moviePath);
    QSize pixels;
    if (info && info.value().videoStreams > 0) {
        pixels = QSize(info.value().width, info.value().height);
        m_duration = qint64(info.value().duration * 1000);
    }
    setInitialSize(windowSize(pixels, visibleArea, scale));
}

QSize VideoEditorViewModel::windowSize(QSize moviePixels, QSize visibleArea, double scale) {
    double w = moviePixels.width(), h = moviePixels.height();
    if (!moviePixels.isValid() || w <= 0) {
        w = 1280;
        h = 720;
    }
    if (scale > 1) {
        w /= scale;
        h /= scale;
    }
    if (w > visibleArea.width() * 0.8 || h > visibleArea.height() * 0.8) {
        w *= 0.8;
        h *= 0.8;
    } else if (h < 270 || w < 480) {
        w = 480;
        h = 270;
    }
    return QSize(qRound(w), qRound(h));
}

void VideoEditorViewModel::setDuration(qint64 ms) {
    if (ms == m_duration || ms <= 0)
        return;
    m_duration = ms;
    Q_EMIT durationChanged();
}

void VideoEditorViewModel::setPlaying(bool playing) {
    if (playing == m_playing)
        return;
    m_playing = playing;
    Q_EMIT playingChanged();
}

void VideoEditorViewModel::setPosition(qint64 ms) {
    ms = std::max<qint64>(0, ms);
    if (ms == m_position)
        return;
    m_position = ms;
    Q_EMIT positionChanged();
}

QString VideoEditorViewModel::timeText(qint64 ms) {
    ms = std::max<qint64>(0, ms);
    const qint64 centis = (ms + 5) / 10;
    return videoEditorTexts::timeFormat.arg(centis / 6000)
        .arg((centis / 100) % 60, 2, 10, QLatin1Char('0'))
        .arg(centis % 100, 2, 10, QLatin1Char('0'));
}

QString VideoEditorViewModel::positionText() const {
    return timeText(m_position);
}

void VideoEditorViewModel::setPendingRange(qint64 startMs, qint64 endMs) {
    startMs = std::clamp<qint64>(startMs, 0, m_duration);
    endMs = std::clamp<qint64>(endMs, startMs, m_duration);
    if (startMs == m_pendingStart && endMs == m_pendingEnd)
        return;
    m_pendingStart = startMs;
    m_pendingEnd = endMs;
    Q_EMIT pendingRangeChanged();
}

QString VideoEditorViewModel::trimTimesText() const {
    return videoEditorTexts::trimTimes.arg(timeText(m_pendingStart), timeText(m_pendingEnd),
                                           timeText(m_pendingEnd - m_pendingStart));
}

QString VideoEditorViewModel::playTitle() const {
    return m_playing ? videoEditorTexts::pause : videoEditorTexts::play;
}
QString VideoEditorViewModel::menuTitle() const {
    return videoEditorTexts::menuTitle;
}
QString VideoEditorViewModel::trimItemTitle() const {
    return videoEditorTexts::trimItem;
}
QString VideoEditorViewModel::saveItemTitle() const {
    return videoEditorTexts::saveItem;
}
QString VideoEditorViewModel::uploadItemTitle() const {
    return videoEditorTexts::uploadItem;
}
QString VideoEditorViewModel::savingText() const {
    return videoEditorTexts::saving;
}
QString VideoEditorViewModel::trimButtonTitle() const {
    return videoEditorTexts::trim;
}
QString VideoEditorViewModel::uploadButtonTitle() const {
    return videoEditorTexts::upload;
}
QString VideoEditorViewModel::actionsTitle() const {
    return videoEditorTexts::actions;
}
QString VideoEditorViewModel::trimOkTitle() const {
    return videoEditorTexts::trimOk;
}
QString VideoEditorViewModel::trimCancelTitle() const {
    return videoEditorTexts::trimCancel;
}

std::optional<ConversionRange> VideoEditorViewModel::trimRange() const {
    if (m_start < 0 || m_end < 0)
        return std::nullopt;
    return ConversionRange{m_start / 1000.0, (m_end - m_start) / 1000.0};
}

std::optional<ConversionRange> VideoEditorViewModel::uploadRange() const {
    const auto range = trimRange();
    if (range && range->duration <= 0)
        return ConversionRange{0, m_duration / 1000.0};
    return range;
}

bool VideoEditorViewModel::handleKey(int key, Qt::KeyboardModifiers modifiers) {
    // Escape ends a trimming as its Cancel does.
    if (m_trimming && !(modifiers & ~Qt::KeypadModifier)) {
        if (key == Qt::Key_Escape) {
            endTrim(false, 0, 0);
            return true;
        }
        // Return is the trim bar's default button.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            endTrim(true, m_pendingStart, m_pendingEnd);
            return true;
        }
    }
    // Exactly Control; the keypad flag says where a key lies, not what was held.
    if ((modifiers & ~Qt::KeypadModifier) != Qt::ControlModifier)
        return false;
    switch (key) {
    case Qt::Key_W:
        close();
        return true;
    case Qt::Key_U:
        upload();
        return true;
    case Qt::Key_T:
        trim();
        return true;
    case Qt::Key_S:
        savePanel();
        return true;
    default:
        return false;
    }
}

void VideoEditorViewModel::togglePlaying() {
    setPlaying(!m_playing);
}

void VideoEditorViewModel::trim() {
    setPlaying(false);
    Q_EMIT pauseRequested();
    if (m_trimming || m_duration <= 0 || m_saving)
        return;
    // The handles start at the range in force, or at the whole movie.
    m_pendingStart = -1;
    setPendingRange(m_start < 0 ? 0 : m_start, m_end < 0 ? m_duration : m_end);
    m_trimming = true;
    Q_EMIT trimmingChanged();
}

void VideoEditorViewModel::endTrim(bool confirmed, qint64 startMs, qint64 endMs) {
    if (!m_trimming)
        return;
    if (confirmed) {
        startMs = std::clamp<qint64>(startMs, 0, m_duration);
        endMs = std::clamp<qint64>(endMs, startMs, m_duration);
        m_start = startMs;
        m_end = endMs;
        Q_EMIT trimChanged();
    }
    m_trimming = false;
    Q_EMIT trimmingChanged();
}

void VideoEditorViewModel::savePanel() {
    if (m_saving || !m_services.filePanel)
        return;
    // Saving while the trim bar is open saves the range its handles show.
    if (m_trimming)
        endTrim(true, m_pendingStart, m_pendingEnd);
    const QString suffix = QFileInfo(m_path).suffix() == QLatin1String("mp4")
                               ? QStringLiteral("mp4")
                               : QStringLiteral("mov");
    FilePanelRequest request;
    request.mode = FilePanelMode::Save;
    request.title = videoEditorTexts::savePanelTitle;
    request.suggestedName = QFileInfo(m_path).fileName();
    request.suffixes = {suffix};
    request.window = objectName();
    QPointer<VideoEditorViewModel> self(this);
    m_services.filePanel->present(request, [self](const QString& path) {
        if (self && !path.isEmpty())
            self->saveTo(path);
    });
}

void VideoEditorViewModel::saveTo(const QString& target) {
    if (canonical(target) == canonical(m_path)) {
        Alert alert{videoEditorTexts::saveRefusedTitle,
                    videoEditorTexts::saveRefusedText,
                    {videoEditorTexts::ok},
                    AlertStyle::Warning,
                    QString(),
                    QStringLiteral("videoEditorSaveOverSelf")};
        alert.window = objectName();
        AlertService::shared()->show(alert);
        Q_EMIT saveFinished(QString());
        return;
    }
    const auto range = trimRange();
    const QString source = m_path;
    const QString temporary = temporaryBeside(target);
    setSaving(true);
    const bool copy = range && range->duration <= 0;
    SV_LOG_INFO((copy ? QStringLiteral("Export untrimmed video to %1")
                      : QStringLiteral("Export trimmed video to %1"))
                    .arg(target));
    QPointer<VideoEditorViewModel> self(this);
    dispatch::global(dispatch::QoS::Default, [self, source, target, temporary, range, copy] {
        Status status;
        if (copy) {
            if (!QFile::copy(source, temporary))
                status = makeError(QStringLiteral("VideoEditor"), 2,
                                   QStringLiteral("%1 could not be copied.").arg(source));
        } else {
            status =
                VXConvertAsset::convert(source, temporary, ConversionPreset::Passthrough, range);
        }
        if (status)
            status = moveInto(temporary, target);
        if (!status)
            QFile::remove(temporary);
        dispatch::main([self, status, target] {
            if (!self)
                return;
            self->setSaving(false);
            if (!status) {
                self->saveFailed(status.error().message);
                return;
            }
            SV_LOG_INFO(QStringLiteral("Saved the screen recording to %1").arg(target));
            Q_EMIT self->saveFinished(target);
        });
    });
}

void VideoEditorViewModel::saveFailed(const QString& message) {
    Alert alert{videoEditorTexts::saveFailedTitle,
                videoEditorTexts::saveFailedText.arg(message),
                {videoEditorTexts::ok},
                AlertStyle::Warning,
                QString(),
                QStringLiteral("videoEditorSaveFailed")};
    alert.window = objectName();
    AlertService::shared()->show(alert);
    Q_EMIT saveFinished(QString());
}

void VideoEditorViewModel::setSaving(bool saving) {
    if (saving == m_saving)
        return;
    m_saving = saving;
    Q_EMIT savingChanged();
}

void VideoEditorViewModel::upload() {
    if (m_trimming)
        return;
    m_dontDelete = true;
    if (m_services.upload) {
        setPlaying(false);
        Q_EMIT pauseRequested();
        const auto range = uploadRange();
        SV_LOG_INFO(QStringLiteral("uploadWithTrim: %1").arg(m_path));
        m_services.upload(range, m_path, m_compression, !m_ownsFile);
    }
    close();
}

void VideoEditorViewModel::windowClosing() {
    setPlaying(false);
    if (m_dontDelete || !m_ownsFile || !QFileInfo::exists(m_path))
        return;
    SV_LOG_INFO(QStringLiteral("Removing %1 because it is a temporary file").arg(m_path));
    QFile::remove(m_path);
}

} // namespace sv
