#include "capture/FloatingCaptureViewModel.h"

#include "capture/CaptureNaming.h"
#include "platform/AlertService.h"
#include "platform/Clipboard.h"
#include "platform/FileReveal.h"
#include "platform/Log.h"
#include "platform/UserDefaults.h"
#include "store/VXCoreDataService.h"
#include "store/services/StringExtensions.h"
#include "upload/UploadNaming.h"

#include <QFile>
#include <QFileInfo>

namespace sv {

FloatingCaptureViewModel::FloatingCaptureViewModel(QString path, FloatingCaptureType type,
                                                   QString overrideName, QObject* parent)
    : QObject(parent)
    , m_path(std::move(path))
    , m_type(type) {
    m_hideTimer.setSingleShot(true);
    connect(&m_hideTimer, &QTimer::timeout, this, [this] { dismiss(Dismissal::autoHide); });
    m_revealTimer.setSingleShot(true);
    m_revealTimer.setInterval(kRevealVideoMs);
    connect(&m_revealTimer, &QTimer::timeout, this, [this] {
        if (m_playing && m_stillShown) {
            m_stillShown = false;
            Q_EMIT stillShownChanged();
        }
    });
    const QFileInfo file(m_path);
    m_originalExtension = file.suffix();
    QString name;
    if (!overrideName.isEmpty()) {
        name = QFileInfo(overrideName).completeBaseName();
        m_ignoreFilenamePreferences = true;
    } else {
        const QString active =
            dict::getString(VXCoreDataService::sharedInstance().getCurrectlyActiveConnection(),
                            QStringLiteral("key"));
        name = prepareFilenameForConnection(file.completeBaseName(), active);
    }
    m_originalFilename =
        m_originalExtension.isEmpty() ? name : name + QLatin1Char('.') + m_originalExtension;
    setupHideTimer();
}

QString FloatingCaptureViewModel::annotateToolTip() const {
    return m_type == FloatingCaptureType::video && m_hovered ? QStringLiteral("Crop")
                                                             : QStringLiteral("Annotate");
}

void FloatingCaptureViewModel::setupHideTimer() {
    const qint64 seconds = UserDefaults::standard().integerForKey(
        QStringLiteral("AutomaticallyHideFloatingScreenshotInterval"));
    if (seconds <= 0 || m_dismissed)
        return;
    m_hideTimer.start(int(std::min<qint64>(seconds, 86400) * 1000));
    SV_LOG_INFO(QStringLiteral("Automatically hiding floating screenshot window in %1 seconds")
                    .arg(seconds));
}

void FloatingCaptureViewModel::enter() {
    m_hideTimer.stop();
    if (m_dismissed)
        return;
    if (!m_hovered) {
        m_hovered = true;
        Q_EMIT hoveredChanged();
    }
    if (m_type == FloatingCaptureType::video && !m_playing) {
        m_playing = true;
        Q_EMIT playingChanged();
        m_revealTimer.start();
    }
}

void FloatingCaptureViewModel::leave() {
    if (m_hovered) {
        m_hovered = false;
        Q_EMIT hoveredChanged();
    }
    stopPlaying();
    setupHideTimer();
}

void FloatingCaptureViewModel::stopPlaying() {
    m_revealTimer.stop();
    if (!m_stillShown) {
        m_stillShown = true;
        Q_EMIT stillShownChanged();
    }
    if (m_playing) {
        m_playing = false;
        Q_EMIT playingChanged();
    }
}

void FloatingCaptureViewModel::resign() {
    if (m_renaming) {
        m_renaming = false;
        Q_EMIT renamingChanged();
    }
}

bool FloatingCaptureViewModel::scroll(double deltaX, double deltaY) {
    if (deltaX > -2)
        return false;
    SV_LOG_INFO(QStringLiteral("Scroll wheel: %1, %2").arg(deltaX).arg(deltaY));
    dismiss(Dismissal::swipe);
    return true;
}

FloatingCaptureViewModel::RenameField FloatingCaptureViewModel::beginRename() {
    if (m_renaming) {
        return {m_originalFilename, 0};
    }
    m_renaming = true;
    Q_EMIT renamingChanged();
    const int selection = m_originalExtension.isEmpty()
                              ? int(m_originalFilename.size())
                              : int(m_originalFilename.size() - m_originalExtension.size() - 1);
    return {m_originalFilename, std::max(0, selection)};
}

QString FloatingCaptureViewModel::renamed(const QString& typed, const QString& original,
                                          const QString& extension) {
    QString text = typed;
    QString withoutExtension = text;
    if (!extension.isEmpty())
        withoutExtension.remove(extension);
    if (text.isEmpty() || withoutExtension.size() == 1)
        text = original;
    text = StringExtensions::slugalize(text);
    const QString suffix = QFileInfo(text).suffix();
    if (!extension.isEmpty() && (suffix.isEmpty() || suffix != extension))
        text += QLatin1Char('.') + extension;
    return text;
}

void FloatingCaptureViewModel::applyRename(const QString& typed) {
    m_originalFilename = renamed(typed, m_originalFilename, m_originalExtension);
    Q_EMIT titleChanged();
    m_renaming = false;
    Q_EMIT renamingChanged();
}

void FloatingCaptureViewModel::copyToClipboard() {
    capturenaming::copyFileToClipboard(*Clipboard::shared(), m_path);
}

void FloatingCaptureViewModel::upload() {
    Q_EMIT uploadRequested(m_path, m_type, m_originalFilename, m_ignoreFilenamePreferences);
    dismiss(Dismissal::upload);
}

void FloatingCaptureViewModel::annotate() {
    if (m_type == FloatingCaptureType::video)
        Q_EMIT videoEditorRequested(m_path);
    else
        Q_EMIT annotateRequested(m_path);
    dismiss(Dismissal::annotate);
}

void FloatingCaptureViewModel::discard() {
    dismiss(Dismissal::discard);
}

void FloatingCaptureViewModel::dragDone() {
    dismiss(Dismissal::dragOut);
}

void FloatingCaptureViewModel::dismiss(Dismissal how) {
    if (m_dismissed)
        return;
    m_dismissed = true;
    m_hideTimer.stop();
    stopPlaying();
    if (how == Dismissal::discard) {
        SV_LOG_INFO(QStringLiteral("Removing %1 because floating capture was closed").arg(m_path));
        QFile::remove(m_path);
    }
    Q_EMIT dismissed(how);
}

bool FloatingCaptureViewModel::saveTo(const QString& target) {
    if (target.isEmpty())
        return false;
    if (QFileInfo::exists(target)) {
        QFile existing(target);
        if (!existing.moveToTrash()) {
            SV_LOG_ERROR(QStringLiteral("Failed to trash existing file at %1: %2")
                             .arg(target, existing.errorString()));
            showWarning(QStringLiteral("floating.trashFailed"),
                        QStringLiteral("Failed to trash existing file"), existing.errorString());
            return false;
        }
        SV_LOG_INFO(QStringLiteral("Trashed existing file at %1").arg(target));
    }
    QFile source(m_path);
    if (!source.copy(target)) {
        SV_LOG_ERROR(QStringLiteral("Failed to save screenshot to %1: %2")
                         .arg(target, source.errorString()));
        showWarning(QStringLiteral("floating.saveFailed"),
                    QStringLiteral("Failed to save screenshot"), source.errorString());
        return false;
    }
    SV_LOG_INFO(QStringLiteral("Saved screenshot to %1").arg(target));
    revealInFileManager(target);
    return true;
}

} // namespace sv
