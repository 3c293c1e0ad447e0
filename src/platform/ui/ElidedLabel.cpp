#include "platform/ui/ElidedLabel.h"

#include <QEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

namespace sv {

ElidedLabel::ElidedLabel(QWidget* parent) : ElidedLabel(QString(), parent) {}

ElidedLabel::ElidedLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void ElidedLabel::setText(const QString& text) {
    QLabel::setText(text);
    refreshToolTip();
}

void ElidedLabel::setElideMode(Qt::TextElideMode mode) {
    m_mode = mode;
    refreshToolTip();
    update();
}

QString ElidedLabel::shownText() const {
    const QRect area = contentsRect().marginsRemoved(QMargins(margin(), 0, margin(), 0));
    return fontMetrics().elidedText(text(), m_mode, area.width());
}

QSize ElidedLabel::minimumSizeHint() const {
    const QFontMetrics metrics = fontMetrics();
    const QMargins m = contentsMargins();
    const int width = metrics.horizontalAdvance(text().left(3) + QChar(0x2026)); // three letters and "…"
    return QSize(std::min(width, metrics.horizontalAdvance(text())) + m.left() + m.right() + 2 * margin(),
                 metrics.height() + m.top() + m.bottom() + 2 * margin());
}

QSize ElidedLabel::sizeHint() const {
    const QFontMetrics metrics = fontMetrics();
    const QMargins m = contentsMargins();
    return QSize(metrics.horizontalAdvance(text()) + m.left() + m.right() + 2 * margin() + 1,
                 metrics.height() + m.top() + m.bottom() + 2 * margin());
}

void ElidedLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QStyleOption option;
    option.initFrom(this);
    const QRect area = contentsRect().marginsRemoved(QMargins(margin(), margin(), margin(), margin()));
    style()->drawItemText(&painter, area, static_cast<int>(alignment()) | Qt::TextSingleLine, option.palette,
                          isEnabled(), shownText(), foregroundRole());
}

void ElidedLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    refreshToolTip();
}

void ElidedLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        refreshToolTip();
}

void ElidedLabel::setToolTipAlways(bool always) {
    m_toolTipAlways = always;
    refreshToolTip();
}

void ElidedLabel::refreshToolTip() {
    setToolTip(m_toolTipAlways || isElided() ? text() : QString());
}

} // namespace sv
