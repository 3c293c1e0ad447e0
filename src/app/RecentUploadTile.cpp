#include "app/RecentUploadTile.h"

#include "app/ShellTexts.h"
#include "store/VXCoreDataService.h"

#include <QFileInfo>
#include <QLocale>
#include <QUrl>

namespace sv {

RecentUploadTile::RecentUploadTile(Upload upload, State state, bool preview)
    : m_upload(std::move(upload)), m_state(state), m_preview(preview) {}

RecentUploadLook RecentUploadTile::look() const {
    RecentUploadLook look;
    const bool inProgress = m_state == State::InProgress;
    if (!m_active) {
        look.progress = inProgress;
        look.timestamp = !inProgress;
        return look;
    }
    look.trashButton = true;
    if (!m_upload.uploadedTo.isEmpty()) {
        look.connectionLabel = true;
        look.timestamp = false;
        look.statistics = false;
    }
    look.menuView = true;
    look.copyButton = m_state != State::InQueue && m_state != State::Aborted;
    if (inProgress) {
        look.progress = false;
        look.timestamp = true;
    }
    look.trailingMargin = 116;
    return look;
}

QString RecentUploadTile::nameText() const {
    return m_upload.originalFilename.isEmpty() ? m_upload.url : m_upload.originalFilename;
}

QString RecentUploadTile::timestampText() const {
    return QLocale().toString(m_upload.date.toLocalTime(), QLocale::ShortFormat);
}

QString RecentUploadTile::connectionName() const {
    if (!m_upload.connectionKey.isEmpty()) {
        const Dict connection = VXCoreDataService::sharedInstance().getConnectionWithKey(m_upload.connectionKey);
        if (const QString name = dict::getString(connection, QStringLiteral("name")); !name.isEmpty())
            return name;
    }
    return m_upload.uploadedTo;
}

QString RecentUploadTile::secondaryText() const {
    const RecentUploadLook shown = look();
    if (shown.connectionLabel)
        return connectionName();
    return shown.timestamp ? timestampText() : QString();
}

QString RecentUploadTile::copyTitle() {
    return shelltexts::copy();
}

QString RecentUploadTile::copyLinkTitle() {
    return shelltexts::copyLink();
}

QString RecentUploadTile::openLinkTitle() {
    return shelltexts::openLink();
}

void RecentUploadTile::pointerEntered() {
    m_active = true;
}

void RecentUploadTile::pointerLeft() {
    m_active = false;
}

bool RecentUploadTile::mouseDown() {
    if (m_preview)
        return false;
    m_abortDrag = false;
    m_dragPending = dragContent().kind != RecentUploadDrag::None;
    return m_dragPending;
}

void RecentUploadTile::mouseUp() {
    if (m_preview)
        return;
    m_abortDrag = true;
    m_dragPending = false;
    if (m_click)
        m_click();
}

RecentUploadDrag RecentUploadTile::dragContent() const {
    RecentUploadDrag drag;
    if ((m_upload.isImage || m_upload.isScreenshot) && !m_upload.localUrl.isEmpty()) {
        const QUrl url(m_upload.localUrl);
        const QString path = url.isLocalFile() ? url.toLocalFile() : m_upload.localUrl;
        QImage image;
        if (QFileInfo::exists(path) && image.load(path)) {
            drag.kind = RecentUploadDrag::Image;
            drag.image = image;
            drag.fileUrl = QUrl::fromLocalFile(path).toString();
            return drag;
        }
    }
    if (!m_upload.directUrl.isEmpty()) {
        drag.kind = RecentUploadDrag::Text;
        drag.text = m_upload.directUrl;
    }
    return drag;
}

} // namespace sv
