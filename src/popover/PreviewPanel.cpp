#include "popover/PreviewPanel.h"

#include <QMetaObject>
#include <cmath>

namespace sv {

namespace previewpanel {

QRect frameForThumbnail(const QSize& thumbnail) {
    if (thumbnail.isEmpty())
        return QRect(0, 0, kEmptyWidth, kEmptyHeight);
    const double w = thumbnail.width();
    const double h = thumbnail.height();
    QRectF frame;
    if (w > 460)
        frame = QRectF(0, 0, 440, h * 460 / w);
    else if (h > 360)
        frame = QRectF(0, 0, w * 360 / h - 20, 360);
    else
        frame = QRectF(0, 0, w - 20, h);
    if (frame.height() < 35)
        frame = QRectF(10, 0, frame.width(), 35);
    return QRect(int(std::lround(frame.x())), 0, std::max(1, int(std::lround(frame.width()))),
                 std::max(1, int(std::lround(frame.height()))));
}

QRectF aspectFillSource(const QSizeF& view, const QSizeF& source) {
    if (view.isEmpty() || source.isEmpty())
        return QRectF(QPointF(0, 0), source);
    const double a = view.height() / view.width();
    const double w = source.width();
    const double h = source.height();
    QSizeF part = a > h / w ? QSizeF(h / a, h) : QSizeF(w, w * a);
    return QRectF(QPointF((w - part.width()) / 2, (h - part.height()) / 2), part);
}

bool shouldShow(bool inPopoverRow, double pointerAboveWindowBottom) {
    return !inPopoverRow || pointerAboveWindowBottom < kRowLimit;
}

QPoint panelOrigin(const QRect& view, const QSize& panel, bool small, double borderWidth) {
    // The anchor: the view's left edge, half its height and 25 points above its bottom (in the
    // screen's downward y that is above its middle by 25).
    double x = view.left();
    const double anchorY = view.bottom() + 1 - view.height() / 2.0 - 25;
    double top = anchorY - panel.height() / 2.0;
    if (small) {
        x += -(view.width() / 8.0) - 25;
        top = anchorY - 2 * borderWidth;
    }
    return QPoint(int(std::lround(x - panel.width())), int(std::lround(top)));
}

} // namespace previewpanel

void PreviewPopoverRegistry::addPreviewPopuover(QObject* panel) {
    if (!panel)
        return;
    for (const QPointer<QObject>& known : m_panels)
        if (known == panel)
            return;
    m_panels.append(panel);
}

void PreviewPopoverRegistry::removePreviewPopuover(QObject* panel) {
    m_panels.removeIf([panel](const QPointer<QObject>& known) { return !known || known == panel; });
}

void PreviewPopoverRegistry::closeAllPopovers() {
    const QList<QPointer<QObject>> panels = std::exchange(m_panels, {});
    for (const QPointer<QObject>& panel : panels)
        if (panel)
            QMetaObject::invokeMethod(panel.data(), "close", Qt::DirectConnection);
}

qsizetype PreviewPopoverRegistry::count() const {
    qsizetype n = 0;
    for (const QPointer<QObject>& panel : m_panels)
        n += panel ? 1 : 0;
    return n;
}

} // namespace sv
