#include "settings/ui/LandingPreviewPopover.h"

#include "settings/landing/LandingPreviewHtml.h"
#include "settings/ui/LandingWebPreview.h"

#include <QCursor>
#include <QScreen>
#include <QVBoxLayout>

namespace sv {

LandingPreviewPopover::LandingPreviewPopover(QWidget* anchor)
    : QFrame(anchor ? anchor->window() : nullptr,
             Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus)
    , m_anchor(anchor) {
    setObjectName(QStringLiteral("landingPreviewPopover"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::Box);
    setLineWidth(1);
    setForegroundRole(QPalette::Mid);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    m_preview = new LandingWebPreview(this);
    m_preview->setFixedSize(landingpreview::kPopoverSize);
    // Nothing dropped on the preview reaches the page.
    m_preview->setAcceptDrops(false);
    layout->addWidget(m_preview);
}

void LandingPreviewPopover::showHtml(const QString& html) {
    m_preview->setHtml(html);
    adjustSize();
    QPoint at(507, 0);
    if (QWidget* window = m_anchor ? m_anchor->window() : nullptr) {
        const QRect frame = window->frameGeometry();
        at = QPoint(frame.right() + 7, frame.center().y() - height() / 2);
        // Kept on the window's screen: beside it when there is room, over its right edge else.
        if (QScreen* screen = window->screen()) {
            const QRect room = screen->availableGeometry();
            at.setX(std::min(at.x(), room.right() - width()));
            at.setY(std::clamp(at.y(), room.top(), std::max(room.top(), room.bottom() - height())));
        }
    }
    move(at);
    show();
}

void LandingPreviewPopover::leaveEvent(QEvent* event) {
    QFrame::leaveEvent(event);
    if (isVisible() && !rect().contains(mapFromGlobal(QCursor::pos())))
        Q_EMIT mouseExited();
}

} // namespace sv
