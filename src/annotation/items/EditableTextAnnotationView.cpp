#include "annotation/items/EditableTextAnnotationView.h"

#include "annotation/canvas/AnnotationCanvasMetrics.h"
#include "annotation/canvas/AnnotationSnapping.h"
#include "annotation/canvas/TextAnnotationPlacementMetrics.h"
#include "annotation/items/CropOverlayView.h"
#include "annotation/items/ItemPainting.h"
#include "annotation/items/ShapeItemDrawing.h"

#include <QTextLayout>
#include <QTextOption>
#include <cmath>

namespace sv {

namespace {

using M = AnnotationCanvasMetrics;
using T = TextAnnotationPlacementMetrics;

QRectF boxOf(const ShapeAnnotation& item) {
    return ShapeItemDrawing::normalizedRect(item);
}

Qt::Alignment horizontal(TextAlignment a) {
    switch (a) {
    case TextAlignment::center:
        return Qt::AlignHCenter;
    case TextAlignment::trailing:
        return Qt::AlignRight;
    case TextAlignment::leading:
        break;
    }
    return Qt::AlignLeft;
}

Qt::Alignment vertical(TextVerticalAlignment a) {
    switch (a) {
    case TextVerticalAlignment::center:
        return Qt::AlignVCenter;
    case TextVerticalAlignment::bottom:
        return Qt::AlignBottom;
    case TextVerticalAlignment::top:
        break;
    }
    return Qt::AlignTop;
}

} // namespace

EditableTextAnnotationView::EditableTextAnnotationView(AnnotationItemView input)
    : AnnotationItemController(std::move(input)) {}

double EditableTextAnnotationView::textShadowRadius(double shadow) {
    const double r = shadowRadiusForValue(shadow);
    if (r == shadowRadiusLarge)
        return 3;
    if (r == shadowRadiusSmall)
        return 1;
    return 0;
}

QString EditableTextAnnotationView::layoutSignature(const ShapeAnnotation& a) {
    QString size = QString::number(a.textSize, 'g', 17);
    if (!size.contains(u'.') && !size.contains(u'e') && !size.contains(u'n'))
        size += QStringLiteral(".0");
    return QStringList{a.textContent,
                       size,
                       a.fontFamily,
                       a.fontBold ? QStringLiteral("true") : QStringLiteral("false"),
                       a.fontItalic ? QStringLiteral("true") : QStringLiteral("false"),
                       QString::number(static_cast<int>(a.textAlignment))}
        .join(u'|');
}

QRectF EditableTextAnnotationView::editorRect(const ShapeAnnotation& item) {
    const QRectF box = boxOf(item);
    const double i = T::clampedHandleOffset(box.width(), box.height());
    return box.adjusted(i, i, -i, -i);
}

void EditableTextAnnotationView::draw(QPainter& painter, const ShapeAnnotation& a,
                                      const ItemDrawContext& c) {
    const QRectF box = boxOf(a);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (a.fillEnabled)
        painter.fillRect(box, a.fillColor.toQColor());
    if (a.textBackgroundEnabled) {
        QPainterPath background;
        background.addRoundedRect(box, 14, 14);
        painter.fillPath(background, a.textBackgroundColor.toQColor());
    }
    const double b = 4 * c.s;
    const QRectF border = box.adjusted(b / 2, b / 2, -b / 2, -b / 2);
    if (!c.editingText) {
        QFont font = T::textAnnotationFont(a.fontFamily, a.textSize, a.fontBold, a.fontItalic);
        font.setUnderline(a.fontUnderline);
        const QRectF area = editorRect(a).adjusted(4, 4, -4, -4);
        const QString text = a.textContent.isEmpty() ? QStringLiteral(" ") : a.textContent;
        const int flags = static_cast<int>(horizontal(a.textAlignment) |
                                           vertical(a.textVerticalAlignment)) |
                          Qt::TextWordWrap;
        const double shadow = textShadowRadius(a.shadow);
        paintWithShadows(painter, box.adjusted(-4, -4, 4, 4), shadow, 0, [&](QPainter& p) {
            p.setFont(font);
            p.setPen(a.borderColor.toQColor());
            p.drawText(area, flags, text);
        });
        if (c.selected)
            painter.strokePath([&] {
                QPainterPath p;
                p.addRect(border);
                return p;
            }(), squarePen(accentColor(), b));
    } else {
        QPen dashed = squarePen(accentColor(), b);
        dashed.setDashPattern({6 / b, 3 / b}); // in pen widths
        painter.setPen(dashed);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(border);
    }
    painter.restore();
    if (c.handles) {
        const double d = M::scaledHandleDiameter();
        for (QPointF at : {box.topLeft(), box.topRight(), box.bottomLeft(), box.bottomRight()})
            ResizeHandleGlyph::paint(painter, at, d);
    }
}

void EditableTextAnnotationView::paint(QPainter& painter, const ItemDrawContext& context) const {
    draw(painter, annotation(), context);
}

void EditableTextAnnotationView::refitFrameIfTracking() {
    const ShapeAnnotation a = annotation();
    if (!a.textFrameTracksContent)
        return;
    ShapeAnnotation copy = a;
    T::fitTextAnnotationFrame(copy, !m_in.isEditingText, m_in.canvasSize);
    if (copy.origin == a.origin && copy.size == a.size)
        return;
    ShapeAnnotation written = a;
    written.origin = copy.origin;
    m_in.annotation.set(written);
    written.size = copy.size;
    m_in.annotation.set(written);
}

void EditableTextAnnotationView::setEditing(bool editing) {
    const bool was = m_in.isEditingText;
    m_in.isEditingText = editing;
    if (was && !editing)
        refitFrameIfTracking();
}

QPainterPath EditableTextAnnotationView::hitShape() const {
    QPainterPath path;
    path.addRect(boxOf(annotation()));
    return path;
}

std::optional<ItemHit> EditableTextAnnotationView::hitTest(QPointF point) const {
    const QRectF box = boxOf(annotation());
    if (m_in.isSelected) {
        const double side = 1.5 * M::scaledHandleDiameter();
        for (CanvasRectCorner c :
             {CanvasRectCorner::bottomTrailing, CanvasRectCorner::bottomLeading,
              CanvasRectCorner::topTrailing, CanvasRectCorner::topLeading})
            if (QRectF(cornerPoint(c, box) - QPointF(side, side) / 2, QSizeF(side, side))
                    .contains(point))
                return ItemHit{ItemHit::Part::corner, c};
    }
    if (box.contains(point))
        return ItemHit{};
    return std::nullopt;
}

Qt::CursorShape EditableTextAnnotationView::cursorFor(const ItemHit& hit) const {
    if (hit.part == ItemHit::Part::corner)
        return CropOverlayView::cornerCursor(hit.corner);
    if (m_in.isEditingText)
        return Qt::IBeamCursor;
    return AnnotationItemController::cursorFor(hit);
}

void EditableTextAnnotationView::doubleClick() {
    if (!m_in.isSelected)
        select();
    else if (m_in.onBeginEditing)
        m_in.onBeginEditing();
}

void EditableTextAnnotationView::changed(const ItemHit& hit, QPointF t,
                                         GestureModifiers modifiers) {
    ShapeAnnotation a = annotation();
    if (hit.part == ItemHit::Part::corner) {
        if (!m_resizeStartRect) {
            m_resizeStartRect = boxOf(a);
            m_resizeBounds = QRectF(QPointF(0, 0), m_in.canvasSize).united(*m_resizeStartRect);
            m_resizeUndo.begin(a);
        }
        const QRectF& s = *m_resizeStartRect;
        const QRectF& b = m_resizeBounds;
        double left = s.left(), top = s.top(), right = s.right(), bottom = s.bottom();
        const bool leading = hit.corner == CanvasRectCorner::topLeading ||
                             hit.corner == CanvasRectCorner::bottomLeading;
        const bool isTop = hit.corner == CanvasRectCorner::topLeading ||
                           hit.corner == CanvasRectCorner::topTrailing;
        if (leading)
            left = std::min(std::max(s.left() + t.x(), b.left()), right - minWidth);
        else
            right = std::max(std::min(right + t.x(), b.right()), s.left() + minWidth);
        if (isTop)
            top = std::min(std::max(s.top() + t.y(), b.top()), bottom - minHeight);
        else
            bottom = std::max(std::min(bottom + t.y(), b.bottom()), s.top() + minHeight);
        a.origin = QPointF(left, top);
        m_in.annotation.set(a);
        a.size = QSizeF(right - left, bottom - top);
        m_in.annotation.set(a);
        return;
    }
    if (m_in.isEditingText)
        return;
    if (!m_moveInitialOrigin) {
        if (!m_in.isSelected)
            select();
        m_moveInitialOrigin = boxOf(a).topLeft();
        m_moveUndo.begin(a);
    }
    const QRectF box = boxOf(a);
    const auto snapped = AnnotationSnapping::snapMovingRect(
        *m_moveInitialOrigin + t, box.size(), 0, a.id, m_in.snapTargets, m_in.canvasGuides,
        m_in.canvasSize, m_in.canvasToViewScale, snapping(modifiers), m_latchX, m_latchY);
    // The box keeps its stored size; its smaller corner goes to the snapped point.
    a.origin = snapped.point + (a.origin - box.topLeft());
    m_in.annotation.set(a);
    reportGuides(snapped.activeGuides);
}

void EditableTextAnnotationView::ended(const ItemHit& hit) {
    if (hit.part == ItemHit::Part::corner) {
        if (m_resizeUndo.commit(annotation(), m_in.onCommitAnnotationUndo)) {
            ShapeAnnotation a = annotation();
            a.textFrameTracksContent = false;
            m_in.annotation.set(a);
        }
        m_resizeStartRect.reset();
        return;
    }
    if (!m_moveInitialOrigin)
        return;
    commit(m_moveUndo);
    m_moveInitialOrigin.reset();
    m_latchX.reset();
    m_latchY.reset();
    reportGuides({});
}

} // namespace sv
