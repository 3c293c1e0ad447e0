#include "platform/ui/TitleStatusItem.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPixmap>
#include <QSystemTrayIcon>

namespace sv {

QIcon titleIcon(const QString& title) {
    QPixmap pixmap(44, 22);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    QFont font = painter.font();
    int size = 16;
    font.setPixelSize(size);
    while (size > 6 && QFontMetrics(font).horizontalAdvance(title) > pixmap.width()) {
        font.setPixelSize(--size);
    }
    painter.setFont(font);
    painter.drawText(pixmap.rect(), Qt::AlignCenter, title);
    painter.end();
    return QIcon(pixmap);
}

TitleStatusItem::TitleStatusItem() = default;
TitleStatusItem::~TitleStatusItem() = default;

void TitleStatusItem::setTitle(const QString& title) {
    if (title.isEmpty()) {
        // Gone, not only hidden: a later item starts afresh.
        m_item.reset();
        return;
    }
    if (!m_item)
        m_item = std::make_unique<QSystemTrayIcon>();
    m_item->setIcon(titleIcon(title));
    m_item->setToolTip(title);
    m_item->show();
}

bool TitleStatusItem::isVisible() const {
    return m_item && m_item->isVisible();
}

} // namespace sv
