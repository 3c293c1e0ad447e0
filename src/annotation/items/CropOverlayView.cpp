#include "annotation/items/CropOverlayView.h"

#include <algorithm>

namespace sv {

namespace {

int index(CanvasRectCorner c) {
    return static_cast<int>(c);
}
int index(CropEdge e) {
    return static_cast<int>(e);
}

constexpr std::array<CanvasRectCorner, 4> kCorners{
    CanvasRectCorner::topLeading, CanvasRectCorner::topTrailing, CanvasRectCorner::bottomLeading,
    CanvasRectCorner::bottomTrailing};

double smallerSide(const QRectF& r) {
    return std::min(r.width(), r.height());
}

} // namespace

CropOverlayView::CropOverlayView(Binding<QRectF> cropRect, Binding<CropLock> cropLock,
                                 double viewScale)
    : m_cropRect(std::move(cropRect))
    , m_cropLock(std::move(cropLock))
    , m_viewScale(viewScale) {
    m_moveRegion = std::make_unique<CursorRegion>(Qt::OpenHandCursor, 0);
    for (CanvasRectCorner c : kCorners)
        m_cornerRegions[index(c)] = std::make_unique<CursorRegion>(cornerCursor(c), 0);
    for (CropEdge e : kCropEdges)
        m_edgeRegions[index(e)] = std::make_unique<CursorRegion>(edgeCursor(e), 0);
}

CropOverlayView::~CropOverlayView() = default;

double CropOverlayView::scale() const {
    return std::max(m_viewScale, 0.01);
}

double CropOverlayView::effectiveMinSide() const {
    return m_resizeFrozenMinSide ? *m_resizeFrozenMinSide : smallerSide(m_cropRect.get());
}

CropHandleLayout CropOverlayView::handleLayout() const {
    const QRectF r = m_cropRect.get();
    const CropLock lock = m_cropLock.get();
    const double s = scale();
    CropHandleLayout out;
    const double m = effectiveMinSide();
    const double k = m / 150 < 1 ? m / 150 : 1;
    const double t = std::max(3 / s * k, 1.0);
    const double o = 1 / s + t / 2;
    out.minSide = m;
    out.factor = k;
    out.thickness = t;
    out.offset = o;
    out.borderWidth = 0.6 * t;
    out.moveArea = r;
    const double hitSide = std::min(std::max(20 / s, m / 2), 30 / s);

    if (lock.kind == CropLock::Kind::none) {
        const double bar = std::min(std::max(0.22 * m, 8.0), 26 / s);
        const double across = std::max(24 / s * k, 0.55 * hitSide);
        const QPointF mid = r.center();
        for (CropEdge e : kCropEdges) {
            CropHandleLayout::Edge edge{e, {}, {}};
            const bool horizontal = e == CropEdge::top || e == CropEdge::bottom;
            QPointF onEdge, barCentre;
            switch (e) {
            case CropEdge::top:
                onEdge = {mid.x(), r.top()};
                barCentre = onEdge - QPointF(0, o);
                break;
            case CropEdge::bottom:
                onEdge = {mid.x(), r.bottom()};
                barCentre = onEdge + QPointF(0, o);
                break;
            case CropEdge::leading:
                onEdge = {r.left(), mid.y()};
                barCentre = onEdge - QPointF(o, 0);
                break;
            case CropEdge::trailing:
                onEdge = {r.right(), mid.y()};
                barCentre = onEdge + QPointF(o, 0);
                break;
            }
            const QSizeF barSize = horizontal ? QSizeF(bar, t) : QSizeF(t, bar);
            const QSizeF hitSize =
                horizontal ? QSizeF(1.5 * bar, across) : QSizeF(across, 1.5 * bar);
            edge.bar = QRectF(barCentre - QPointF(barSize.width(), barSize.height()) / 2, barSize);
            edge.hitArea = QRectF(onEdge - QPointF(hitSize.width(), hitSize.height()) / 2, hitSize);
            out.edges << edge;
        }
    }
    if (lock.kind != CropLock::Kind::size) {
        const double arm = std::min(std::max(0.22 * m, 6.0), 20 / s);
        for (CanvasRectCorner c : kCorners) {
            const QPointF p = cornerPoint(c, r);
            const bool leading =
                c == CanvasRectCorner::topLeading || c == CanvasRectCorner::bottomLeading;
            const bool top =
                c == CanvasRectCorner::topLeading || c == CanvasRectCorner::topTrailing;
            const double sx = leading ? 1 : -1, sy = top ? 1 : -1;
            const QPointF elbow(p.x() - o * sx, p.y() - o * sy);
            out.corners << CropHandleLayout::Corner{
                c,
                {elbow + QPointF(arm * sx, 0), elbow, elbow + QPointF(0, arm * sy)},
                arm,
                QRectF(p - QPointF(hitSide, hitSide) / 2, QSizeF(hitSide, hitSide))};
        }
    }
    return out;
}

void CropOverlayView::moveChanged(QSizeF canvas, QPointF t) {
    if (!m_moveStartRect)
        m_moveStartRect = m_cropRect.get();
    const QRectF& s = *m_moveStartRect;
    const double x = std::min(canvas.width() - s.width(), std::max(s.x() + t.x(), 0.0));
    const double y = std::min(canvas.height() - s.height(), std::max(s.y() + t.y(), 0.0));
    m_cropRect.set(QRectF(x, y, s.width(), s.height()));
}

void CropOverlayView::moveEnded() {
    m_moveStartRect.reset();
}

void CropOverlayView::cornerDragChanged(CanvasRectCorner which, QSizeF canvas, QPointF t) {
    if (!m_cornerSession) {
        const QRectF r = m_cropRect.get();
        m_cornerSession = CornerSession{which, r, cornerPoint(which, r)};
        m_resizeFrozenMinSide = smallerSide(r);
    }
    if (m_cornerSession->which != which)
        return;
    const QPointF anchor = oppositeCornerPoint(which, m_cornerSession->startRect);
    const QPointF moving = m_cornerSession->startPoint + t;
    const CropLock lock = m_cropLock.get();
    const std::optional<QRectF> next =
        lock.isAspect() ? aspectCropRect(anchor, moving, canvas, minCropSide, lock.ratio)
                        : freeCropRect(anchor, moving, canvas, minCropSide);
    if (next)
        m_cropRect.set(*next);
}

void CropOverlayView::cornerDragEnded() {
    m_cornerSession.reset();
    m_resizeFrozenMinSide.reset();
}

void CropOverlayView::edgeDragChanged(CropEdge which, QSizeF canvas, QPointF t) {
    if (!m_edgeSession) {
        const QRectF r = m_cropRect.get();
        m_edgeSession = EdgeSession{which, r};
        m_resizeFrozenMinSide = smallerSide(r);
    }
    if (m_edgeSession->which != which)
        return;
    const QRectF& s = m_edgeSession->startRect;
    QRectF next;
    switch (which) {
    case CropEdge::top: {
        const double y = std::min(s.bottom() - minCropSide, std::max(s.top() + t.y(), 0.0));
        next = QRectF(s.left(), y, s.width(), s.bottom() - y);
        break;
    }
    case CropEdge::bottom: {
        const double b =
            std::min(canvas.height(), std::max(s.top() + minCropSide, s.bottom() + t.y()));
        next = QRectF(s.left(), s.top(), s.width(), b - s.top());
        break;
    }
    case CropEdge::leading: {
        const double x = std::min(s.right() - minCropSide, std::max(s.left() + t.x(), 0.0));
        next = QRectF(x, s.top(), s.right() - x, s.height());
        break;
    }
    case CropEdge::trailing: {
        const double r =
            std::min(canvas.width(), std::max(s.left() + minCropSide, s.right() + t.x()));
        next = QRectF(s.left(), s.top(), r - s.left(), s.height());
        break;
    }
    }
    m_cropRect.set(next);
}

void CropOverlayView::edgeDragEnded() {
    m_edgeSession.reset();
    m_resizeFrozenMinSide.reset();
}

std::optional<CropOverlayView::Hit> CropOverlayView::hitTest(QPointF point) const {
    const CropHandleLayout layout = handleLayout();
    for (auto it = layout.corners.crbegin(); it != layout.corners.crend(); ++it)
        if (it->hitArea.contains(point))
            return Hit{Hit::Kind::corner, it->which, CropEdge::top};
    for (auto it = layout.edges.crbegin(); it != layout.edges.crend(); ++it)
        if (it->hitArea.contains(point))
            return Hit{Hit::Kind::edge, CanvasRectCorner::topLeading, it->which};
    if (layout.moveArea.contains(point))
        return Hit{Hit::Kind::move, CanvasRectCorner::topLeading, CropEdge::top};
    return std::nullopt;
}

void CropOverlayView::press(QPointF point) {
    m_pressed = hitTest(point);
}

void CropOverlayView::drag(QSizeF canvas, QPointF translation) {
    if (!m_pressed)
        return;
    switch (m_pressed->kind) {
    case Hit::Kind::move:
        moveChanged(canvas, translation);
        break;
    case Hit::Kind::corner:
        cornerDragChanged(m_pressed->corner, canvas, translation);
        break;
    case Hit::Kind::edge:
        edgeDragChanged(m_pressed->edge, canvas, translation);
        break;
    }
}

void CropOverlayView::release() {
    if (!m_pressed)
        return;
    switch (m_pressed->kind) {
    case Hit::Kind::move:
        moveEnded();
        break;
    case Hit::Kind::corner:
        cornerDragEnded();
        break;
    case Hit::Kind::edge:
        edgeDragEnded();
        break;
    }
    m_pressed.reset();
}

CursorRegion& CropOverlayView::regionFor(const Hit& hit) {
    switch (hit.kind) {
    case Hit::Kind::corner:
        return *m_cornerRegions[index(hit.corner)];
    case Hit::Kind::edge:
        return *m_edgeRegions[index(hit.edge)];
    case Hit::Kind::move:
        break;
    }
    return *m_moveRegion;
}

void CropOverlayView::hover(std::optional<QPointF> point) {
    const std::optional<Hit> hit = point ? hitTest(*point) : std::nullopt;
    CursorRegion* next = hit ? &regionFor(*hit) : nullptr;
    if (next == m_hovered) {
        if (next)
            next->hoverMove();
        return;
    }
    if (m_hovered)
        m_hovered->hoverLeave();
    m_hovered = next;
    if (next)
        next->hoverEnter();
}

Qt::CursorShape CropOverlayView::edgeCursor(CropEdge edge) {
    return edge == CropEdge::top || edge == CropEdge::bottom ? Qt::SizeVerCursor
                                                             : Qt::SizeHorCursor;
}

Qt::CursorShape CropOverlayView::cornerCursor(CanvasRectCorner corner) {
    return corner == CanvasRectCorner::topLeading || corner == CanvasRectCorner::bottomTrailing
               ? Qt::SizeFDiagCursor
               : Qt::SizeBDiagCursor;
}

QPainterPath CropOverlayView::cornerMarkPath(QPointF p0, QPointF p1, QPointF p2) {
    QPainterPath path(p0);
    path.lineTo(p1);
    path.lineTo(p2);
    return path;
}

} // namespace sv
