#include "settings/ui/TokenLabel.h"

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace sv {

TokenLabel::TokenLabel(const QString& name, const QString& token, QWidget* parent)
    : QLabel(name, parent)
    , m_token(token) {
    setObjectName(QStringLiteral("token:") + token);
    QFont font = QApplication::font();
    setFont(font);
    setContentsMargins(4, 4, 4, 4);
    setCursor(Qt::OpenHandCursor);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

void TokenLabel::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = palette().color(QPalette::Highlight);
    fill.setAlphaF(0.3);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 4, 4);
    painter.fillPath(path, fill);
    painter.end();
    QLabel::paintEvent(event);
}

void TokenLabel::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        m_pressedAt = event->position().toPoint();
    }
    QLabel::mousePressEvent(event);
}

void TokenLabel::mouseMoveEvent(QMouseEvent* event) {
    if (!m_pressed || (event->position().toPoint() - m_pressedAt).manhattanLength() <
                          QApplication::startDragDistance())
        return;
    m_pressed = false;
    auto* drag = new QDrag(this);
    auto* data = new QMimeData;
    data->setText(m_token);
    drag->setMimeData(data);
    drag->setPixmap(grab());
    drag->exec(Qt::CopyAction);
}

} // namespace sv
