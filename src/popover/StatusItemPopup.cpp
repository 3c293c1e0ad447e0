#include "popover/StatusItemPopup.h"

#include "platform/Clipboard.h"
#include "platform/Dispatch.h"
#include "platform/NotificationNames.h"
#include "platform/UrlOpener.h"
#include "popover/PopoverListModel.h"
#include "popover/PopoverLook.h"
#include "popover/PopoverTexts.h"
#include "store/HistoryStore.h"
#include "store/VXCoreDataService.h"

#include <QPointer>
#include <QRegularExpression>
#include <algorithm>

namespace sv {

StatusItemPopupServices StatusItemPopupServices::standard() {
    StatusItemPopupServices s;
    s.clipboard = Clipboard::shared();
    s.urls = UrlOpener::shared();
    return s;
}

PopoverContent popoverContent(int limit, std::function<bool()> offersOlderImport) {
    // What the popover's list would show now, its finished rows cut to `limit`.
    PopoverSources sources = PopoverSources::standard();
    if (offersOlderImport)
        sources.offersOlderImport = std::move(offersOlderImport);
    PopoverListModel list(sources, {}, RecentUploadRowServices{});
    list.refresh();
    PopoverContent content;
    if (list.emptyState() == popoverempty::import3View) {
        content.kind = PopoverContent::ImportOlderPreferences;
        return content;
    }
    content.kind =
        list.emptyState().isEmpty() ? PopoverContent::RecentUploads : PopoverContent::NoUploads;
    for (const PopoverListEntry& entry : list.entries())
        if (content.uploads.size() < limit && entry.row && entry.row->input().upload)
            content.uploads << *entry.row->input().upload;
    return content;
}

StatusItemPopupModel::StatusItemPopupModel(std::function<bool()> isUploading, QObject* parent)
    : QObject(parent)
    , m_isUploading(std::move(isUploading)) {
    QPointer<StatusItemPopupModel> self(this);
    auto onMain = [self](void (StatusItemPopupModel::*fn)()) {
        return [self, fn](const Notification&) {
            dispatch::mainOrNow([self, fn] {
                if (self)
                    (self.data()->*fn)();
            });
        };
    };
    m_observers.push_back(std::make_unique<ScopedObserver>(
        notes::TogglePopover, onMain(&StatusItemPopupModel::togglePopover)));
    m_observers.push_back(std::make_unique<ScopedObserver>(
        notes::ShowPopover, onMain(&StatusItemPopupModel::showPopover)));
    m_observers.push_back(std::make_unique<ScopedObserver>(
        notes::closePopover, onMain(&StatusItemPopupModel::hidePopover)));
}

StatusItemPopupModel::~StatusItemPopupModel() = default;

void StatusItemPopupModel::setActive(bool active) {
    if (m_active == active)
        return;
    m_active = active;
    Q_EMIT activeChanged(active);
}

PopoverPlacement StatusItemPopupModel::place(const QRect& icon, const QSize& popover,
                                             const QRect& visibleFrame, double imageWidth) {
    PopoverPlacement out;
    const QPointF anchor = popoverlook::convertPointToScreenCoordinates(
        QPointF(visibleFrame.topLeft()), QPointF(icon.topLeft()));
    out.rightEdge = anchor.x() + popover.width() > visibleFrame.width();
    if (out.rightEdge) {
        if (!m_hasBeenRight) {
            m_hasBeenRight = true;
            m_hasBeenCenter = false;
            m_triangleRightConstant = 130 - imageWidth / 2;
            m_headerImage = QStringLiteral("Topbar-Right");
        }
    } else if (!m_hasBeenCenter) {
        m_hasBeenCenter = true;
        m_hasBeenRight = false;
        m_triangleRightConstant = 0;
        m_headerImage = QStringLiteral("Topbar");
    }
    out.triangleRightConstant = m_triangleRightConstant;
    out.headerImage = m_headerImage;
    // The pointer sits over the icon's centre; the window is kept on the screen.
    const int left = icon.center().x() - popover.width() / 2 - int(m_triangleRightConstant);
    const int x =
        std::clamp(left, visibleFrame.left(),
                   std::max(visibleFrame.left(), visibleFrame.right() - popover.width() + 1));
    out.below = icon.center().y() < visibleFrame.center().y();
    const int y = out.below ? icon.bottom() + 1 : icon.top() - popover.height();
    out.topLeft = QPoint(
        x, std::clamp(y, visibleFrame.top(),
                      std::max(visibleFrame.top(), visibleFrame.bottom() - popover.height() + 1)));
    return out;
}

void StatusItemPopupModel::showPopover() {
    setActive(true);
    NotificationCenter::defaultCenter().post(notes::popoverWillBeShown);
    if (m_visible)
        return;
    m_visible = true;
    Q_EMIT showRequested();
}

void StatusItemPopupModel::hidePopover() {
    setActive(false);
    if (m_visible) {
        m_visible = false;
        Q_EMIT hideRequested();
    }
    NotificationCenter::defaultCenter().post(m_isUploading && m_isUploading()
                                                 ? notes::updateMenuBarIconWithCachedPercentage
                                                 : notes::updateMenuBarIcon);
}

void StatusItemPopupModel::togglePopover() {
    if (m_visible)
        hidePopover();
    else
        showPopover();
}

void StatusItemPopupModel::popoverClosed() {
    if (m_visible)
        hidePopover();
}

QString StatusItemPopupModel::heading() {
    return popovertexts::heading();
}

QString StatusItemPopupModel::noUploadsText() {
    return popovertexts::noUploadsText();
}

QString StatusItemPopupModel::olderPreferencesText() {
    return popovertexts::olderPreferencesText();
}

QString StatusItemPopupModel::importTitle() {
    return popovertexts::importOlderPreferences();
}

QString StatusItemPopupModel::menuTitle() {
    return popovertexts::menuTitle();
}

QString StatusItemPopupModel::menuToolTip() {
    return popovertexts::menuToolTip();
}

QString StatusItemPopupModel::statusLine(const QString& toolTip) {
    static const QRegularExpression name(QStringLiteral("^Skyvessel:? ?"));
    QString text = toolTip;
    return text.remove(name);
}

QStringList StatusItemPopupModel::buttonItems() {
    return {QStringLiteral("upload-file"), QStringLiteral("upload-clipboard"),
            QStringLiteral("compose-note")};
}

void StatusItemPopupModel::copyLink(const QString& link) {
    if (m_services.clipboard)
        m_services.clipboard->setText(link);
}

void StatusItemPopupModel::openLink(const QString& link) {
    if (m_services.urls)
        m_services.urls->openLink(link);
}

void StatusItemPopupModel::importOlderPreferences() {
    if (m_services.importOlderPreferences)
        m_services.importOlderPreferences();
}

} // namespace sv
