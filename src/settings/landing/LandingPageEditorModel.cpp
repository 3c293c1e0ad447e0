#include "settings/landing/LandingPageEditorModel.h"

#include "links/VXLandingPageService.h"
#include "platform/Log.h"
#include "settings/landing/LandingPageTexts.h"
#include "settings/landing/LandingPreviewHtml.h"
#include "settings/landing/LandingSnapshot.h"
#include "store/sync/VXSync.h"

namespace sv {

namespace texts = landingpagetexts;

LandingPageEditorModel::LandingPageEditorModel(Kind kind, QObject* parent)
    : WindowModel(texts::olderEditorTitle(), QSize(1000, 640), parent)
    , m_kind(kind) {
    m_timer.setSingleShot(true);
    m_timer.setInterval(kPreviewDelayMs);
    connect(&m_timer, &QTimer::timeout, this, &LandingPageEditorModel::refreshPreview);
}

QString LandingPageEditorModel::syncLabel() const {
    return texts::syncLabel();
}

QString LandingPageEditorModel::preparePreviewHTML(const QString& html) const {
    return m_kind == Kind::Current ? landingpreview::preparePreviewHTML(html)
                                   : landingpreview::prepareOlderPreviewHTML(html);
}

void LandingPageEditorModel::setText(const QString& text) {
    if (text == m_text)
        return;
    m_text = text;
    Q_EMIT textChanged();
    // Every edit moves the refresh to 0.2 s after it.
    m_timer.start();
}

void LandingPageEditorModel::refreshPreview() {
    m_previewHtml = preparePreviewHTML(m_text);
    ++m_refreshes;
    Q_EMIT previewHtmlChanged();
}

void LandingPageEditorModel::open(qint64 index) {
    m_timer.stop();
    m_index = index;
    m_text = VXLandingPageService::customLandingPageWithType(index);
    // The first view shows the design as written, placeholders and all.
    m_previewHtml = m_text;
    m_syncLabelVisible = VXSync::isLandingPageSynced();
    m_open = true;
    setWindowTitle(
        m_kind == Kind::Current
            ? texts::editorTitle(VXLandingPageService::nameForCustomLandingPageType(index))
            : texts::olderEditorTitle());
    setError(QString());
    Q_EMIT textChanged();
    Q_EMIT previewHtmlChanged();
    Q_EMIT openedChanged();
    Q_EMIT openRequested();
}

void LandingPageEditorModel::reset() {
    setText(VXLandingPageService::blankTemplate());
}

void LandingPageEditorModel::setError(const QString& error) {
    if (error == m_errorText)
        return;
    m_errorText = error;
    Q_EMIT errorTextChanged();
}

bool LandingPageEditorModel::save(const QImage& rendered) {
    if (const Status stored = VXLandingPageService::storeCustomLandingPage(m_text, m_index);
        !stored) {
        SV_LOG_ERROR(QStringLiteral("Custom landing page %1 not saved: %2")
                         .arg(m_index)
                         .arg(stored.error().toString()));
        setError(texts::designNotSaved(stored.error().message));
        return false;
    }
    if (VXSync* sync = VXSync::sharedInstance(); sync && VXSync::isLandingPageSynced())
        sync->doSyncLandingPage(m_text);
    if (m_kind == Kind::Current) {
        if (rendered.isNull()) {
            setError(texts::pictureNotSaved(texts::noPicture()));
            return false;
        }
        const QImage picture = landingpreview::cropImageFromTop(rendered);
        if (const Status kept = VXLandingPageService::savePreviewImage(picture, m_index); !kept) {
            SV_LOG_ERROR(QStringLiteral("Preview of custom landing page %1 not saved: %2")
                             .arg(m_index)
                             .arg(kept.error().toString()));
            setError(texts::pictureNotSaved(kept.error().message));
            return false;
        }
    }
    setError(QString());
    Q_EMIT saved();
    close();
    return true;
}

bool LandingPageEditorModel::saveRendered() {
    QImage picture;
    if (m_kind == Kind::Current) {
        const Result<QImage> drawn = landingpreview::renderPicture(
            preparePreviewHTML(m_text), landingpreview::kSnapshotViewport);
        if (!drawn) {
            setError(texts::pictureNotSaved(drawn.error().message));
            return false;
        }
        picture = *drawn;
    }
    return save(picture);
}

void LandingPageEditorModel::cancel() {
    close();
}

void LandingPageEditorModel::ended() {
    m_timer.stop();
    m_open = false;
    m_text.clear();
    Q_EMIT textChanged();
    Q_EMIT openedChanged();
}

} // namespace sv
