#include "annotation/model/legacy/VonnOverlayRules.h"

#include "store/services/RandomString.h"

#include <QLocale>
#include <cmath>
#include <limits>

namespace sv {

namespace {

QString number(double v) {
    return QString::number(v, 'g', QLocale::FloatingPointShortest);
}

QPointF centre(const QRectF& r) {
    return QPointF(r.x() + r.width() / 2, r.y() + r.height() / 2);
}

// Half-open, as the hit test of a layer.
bool contains(const QRectF& r, QPointF p) {
    return p.x() >= r.x() && p.x() < r.x() + r.width() && p.y() >= r.y() &&
           p.y() < r.y() + r.height();
}

// Touching edges and empty rectangles do not intersect.
bool intersects(const QRectF& a, const QRectF& b) {
    if (a.width() <= 0 || a.height() <= 0 || b.width() <= 0 || b.height() <= 0)
        return false;
    return a.x() < b.x() + b.width() && b.x() < a.x() + a.width() && a.y() < b.y() + b.height() &&
           b.y() < a.y() + a.height();
}

} // namespace

QString overlayRectString(const QRectF& r) {
    return QStringLiteral("{{%1, %2}, {%3, %4}}")
        .arg(number(r.x()), number(r.y()), number(r.width()), number(r.height()));
}

QString VonnOverlayRules::genRandStringLength(int n) {
    return randomAlphanumericString(n);
}

VonnOverlayRules::VonnOverlayRules() = default;

void VonnOverlayRules::setDataSource(VonnOverlayDataSource* source) {
    m_dataSource = source;
    if (source)
        reloadData();
}

void VonnOverlayRules::setDelegate(VonnOverlayDelegate* delegate) {
    m_delegate = delegate;
    if (delegate)
        reloadData();
}

bool VonnOverlayRules::setState(int state) {
    if ((state == create && !allowsCreatingOverlays) ||
        (state == modify && !allowsModifyingOverlays) ||
        (state == remove && !allowsDeletingOverlays))
        return false;
    m_state = state;
    return true;
}

void VonnOverlayRules::setOverlayBorderWidth(double width) {
    m_borderWidth = width;
    m_handleWidth = 2 * width;
    m_handleOffset = width / 2 + 1;
}

void VonnOverlayRules::reloadData() {
    if (m_dataSource) {
        m_cache.clear();
        const int n = m_dataSource->numberOfOverlaysInOverlayView();
        for (int i = 0; i < n; ++i)
            m_cache << m_dataSource->overlayObjectAtIndex(i);
    }
    drawOverlays();
}

void VonnOverlayRules::drawOverlays() {
    // A rectangle that was changed or removed is no longer selected as what it was.
    for (qsizetype i = m_selection.size() - 1; i >= 0; --i)
        if (!m_cache.contains(m_selection.at(i)))
            m_selection.removeAt(i);
    if (!allowsEmptyOverlaySelection && m_selection.isEmpty() && !m_cache.isEmpty())
        m_selection = {m_cache.last()};
    // Every shown rectangle records its effect: a new one takes the current tool.
    for (const QRectF& r : std::as_const(m_cache)) {
        const QString key = overlayRectString(r);
        if (!m_toolCache.contains(key))
            m_toolCache.insert(key, blurTool);
    }
}

QList<VonnOverlayRules::Layer> VonnOverlayRules::layers() const {
    QList<Layer> out;
    for (int i = 0; i < m_cache.size(); ++i) {
        Layer layer;
        layer.number = i;
        layer.frame = m_cache.at(i);
        if (m_active && m_active->number == i)
            layer.frame = m_active->frame;
        layer.tool = toolForRect(m_cache.at(i));
        layer.selected = m_selection.contains(m_cache.at(i));
        layer.handles = m_state == modify;
        out << layer;
    }
    if (m_active && m_active->number < 0) {
        Layer layer;
        layer.frame = m_active->frame;
        layer.tool = m_active->tool;
        layer.selected = true;
        layer.handles = true;
        layer.done = false;
        out << layer;
    }
    return out;
}

void VonnOverlayRules::postSelectionChange() {
    if (m_delegate)
        m_delegate->overlaySelectionDidChange();
}

void VonnOverlayRules::selectOverlayIndexes(const QList<int>& indexes, bool extending) {
    if (indexes.isEmpty())
        return;
    if (!extending)
        m_selection.clear();
    for (int i : indexes)
        if (i >= 0 && i < m_cache.size())
            m_selection << m_cache.at(i);
    postSelectionChange();
}

QList<int> VonnOverlayRules::selectedOverlayIndexes() const {
    QList<int> out;
    for (int i = 0; i < m_cache.size(); ++i)
        if (m_selection.contains(m_cache.at(i)))
            out << i;
    return out;
}

int VonnOverlayRules::selectedOverlayIndex() const {
    const QList<int> indexes = selectedOverlayIndexes();
    return indexes.isEmpty() ? -1 : indexes.last();
}

bool VonnOverlayRules::isOverlaySelected(int index) const {
    return index >= 0 && index < m_cache.size() && m_selection.contains(m_cache.at(index));
}

void VonnOverlayRules::deselectOverlay(int index) {
    if (index >= 0 && index < m_cache.size())
        m_selection.removeAll(m_cache.at(index));
    postSelectionChange();
}

void VonnOverlayRules::selectAllOverlays() {
    m_selection = m_cache;
    postSelectionChange();
}

void VonnOverlayRules::deselectAllOverlays() {
    m_selection.clear();
    postSelectionChange();
}

bool VonnOverlayRules::rectIsValid(const QRectF& r, int ignoredNumber) const {
    if (r.x() < 0 || r.y() < 0 || r.x() + r.width() > m_imageSize.width() ||
        r.y() + r.height() > m_imageSize.height())
        return false;
    if (allowsOverlappingOverlays)
        return true;
    for (int i = 0; i < m_cache.size(); ++i)
        if (i != ignoredNumber && intersects(r, m_cache.at(i)))
            return false;
    return true;
}

int VonnOverlayRules::cornerOfFrame(const QRectF& f, QPointF p) const {
    const float radius = float(3 * m_handleWidth);
    const QPointF corners[4] = {{f.x() + f.width(), f.y() + f.height()},
                                {f.x(), f.y() + f.height()},
                                {f.x() + f.width(), f.y()},
                                {f.x(), f.y()}};
    for (int i = 0; i < 4; ++i) {
        const float dx = float(p.x() - corners[i].x());
        const float dy = float(p.y() - corners[i].y());
        if (std::sqrt(dx * dx + dy * dy) <= radius)
            return i;
    }
    return -1;
}

int VonnOverlayRules::overlayAtPoint(QPointF p) const {
    for (int i = int(m_cache.size()) - 1; i >= 0; --i) {
        const QRectF frame = m_active && m_active->number == i ? m_active->frame : m_cache.at(i);
        // While rectangles can be resized, their corner handles reach beyond them.
        if (contains(frame, p) || (m_state == modify && cornerOfFrame(frame, p) >= 0))
            return i;
    }
    return -1;
}

bool VonnOverlayRules::mouseDown(QPointF point) {
    m_abortDrag = false;
    m_dragging = false;
    if (isCursorMode)
        return true;
    m_mouseDownPoint = point;
    return false;
}

bool VonnOverlayRules::mouseDragged(QPointF point) {
    if (m_state != create && m_state != modify)
        return false;
    const QPointF d = point - m_mouseDownPoint;
    if (!m_dragging && d.x() * d.x() + d.y() * d.y() < kDragThreshold)
        return false;
    m_dragging = true;
    draggedFrom(m_mouseDownPoint, point, false);
    return true;
}

bool VonnOverlayRules::draggedFrom(QPointF from, QPointF to, bool done) {
    if (m_state == create) {
        if (!allowsCreatingOverlays)
            return false;
        if (!m_active) {
            m_active = Active{};
            m_active->tool = blurTool;
        }
        const QRectF rect(qMin(from.x(), to.x()), qMin(from.y(), to.y()),
                          std::abs(to.x() - from.x()), std::abs(to.y() - from.y()));
        if (done && rect.width() < kMinimumSide && rect.height() < kMinimumSide) {
            m_active.reset();
            return false;
        }
        if (rectIsValid(rect, -1))
            m_active->frame = rect;
        if (done) {
            const QRectF frame = m_active->frame;
            const int tool = m_active->tool;
            m_active.reset();
            // A drag that never had a valid frame leaves nothing to create.
            if (frame.width() < kMinimumSide && frame.height() < kMinimumSide)
                return false;
            m_toolCache.insert(overlayRectString(frame), tool);
            if (m_delegate)
                m_delegate->overlayViewDidCreateOverlay(frame);
        }
        return true;
    }
    if (m_state == modify) {
        if (!allowsModifyingOverlays)
            return false;
        if (!m_active) {
            const int index = overlayAtPoint(from);
            if (index < 0)
                return false;
            Active a;
            a.number = index;
            a.start = a.frame = m_cache.at(index);
            a.corner = cornerOfFrame(a.start, from);
            a.offset = centre(a.start) - from;
            a.tool = toolForRect(a.start);
            m_active = a;
        }
        const QRectF s = m_active->start;
        const double dx = to.x() - from.x(), dy = to.y() - from.y();
        QRectF r;
        switch (m_active->corner) {
        case 0:
            r = QRectF(s.x(), s.y(), s.width() + dx, s.height() + dy);
            break;
        case 1:
            r = QRectF(s.x() + dx, s.y(), s.width() - dx, s.height() + dy);
            break;
        case 2:
            r = QRectF(s.x(), s.y() + dy, s.width() + dx, s.height() - dy);
            break;
        case 3:
            r = QRectF(s.x() + dx, s.y() + dy, s.width() - dx, s.height() - dy);
            break;
        default: {
            const QPointF c = to + m_active->offset;
            r = QRectF(c.x() - s.width() / 2, c.y() - s.height() / 2, s.width(), s.height());
        }
        }
        // A corner dragged past the opposite one turns the rectangle over: it is kept standing
        // the right way round and never thinner than the smallest rectangle.
        r = r.normalized();
        if (r.width() >= kMinimumSide && r.height() >= kMinimumSide &&
            rectIsValid(r, m_active->number))
            m_active->frame = r;
        if (done) {
            const Active a = *m_active;
            m_active.reset();
            const QRectF object = m_cache.value(a.number);
            if (a.frame != object) {
                // The rectangle keeps its effect wherever it goes.
                m_toolCache.insert(overlayRectString(a.frame), a.tool);
                if (m_delegate)
                    m_delegate->overlayViewDidModifyOverlay(object, a.frame);
            }
        }
        return true;
    }
    return false;
}

void VonnOverlayRules::deleteOverlay(int index) {
    const QRectF object = m_cache.value(index);
    m_selection.removeAll(object);
    if (m_delegate)
        m_delegate->overlayViewDidDeleteOverlay(object);
}

VonnOverlayRules::Release VonnOverlayRules::mouseUp(QPointF point, int modifiers, int clickCount) {
    m_abortDrag = true;
    const int released = overlayAtPoint(point);
    const int pressed = overlayAtPoint(m_mouseDownPoint);
    const bool wasDragging = m_dragging;
    m_dragging = false;
    if (m_state == remove && allowsDeletingOverlays && released >= 0) {
        m_active.reset();
        deleteOverlay(released);
        return Release::deleted;
    }
    if (m_state == create && allowsDeletingOverlays && released >= 0 && pressed >= 0 &&
        m_cache.at(released) == m_cache.at(pressed)) {
        m_active.reset();
        deleteOverlay(released);
        return Release::deleted;
    }
    if (m_state == select && released >= 0) {
        Release outcome = Release::click;
        if (allowsOverlaySelection) {
            const QRectF object = m_cache.at(released);
            const bool selected = m_selection.contains(object);
            const int mods = modifiers & (shift | control | alternate);
            if (mods == shift || mods == control) {
                if (!selected) {
                    if (!allowsMultipleOverlaySelection)
                        m_selection.clear();
                    m_selection << object;
                    postSelectionChange();
                    outcome = Release::selected;
                } else if (m_selection.size() > 1 || allowsEmptyOverlaySelection) {
                    m_selection.removeAll(object);
                    postSelectionChange();
                    outcome = Release::selected;
                }
            } else if (!selected) {
                m_selection = {object};
                postSelectionChange();
                outcome = Release::selected;
            }
            drawOverlays();
        }
        m_clickedOverlay = released;
        if (m_delegate) {
            if (clickCount == 2)
                m_delegate->doubleClick();
            else if (clickCount == 1)
                m_delegate->singleClick();
        }
        return outcome;
    }
    if ((m_state == create || m_state == modify) && wasDragging) {
        if (!draggedFrom(m_mouseDownPoint, point, true))
            return Release::dropped;
        return m_state == create ? Release::created : Release::modified;
    }
    m_active.reset();
    return Release::passed;
}

bool VonnOverlayRules::rightMouseUp(QPointF point) {
    const int index = overlayAtPoint(point);
    if (index < 0)
        return false;
    m_clickedOverlay = index;
    if (m_delegate)
        m_delegate->rightClick();
    return true;
}

bool VonnOverlayRules::keyUp(Key key) {
    if (m_selection.isEmpty())
        return false;
    const QPointF c = centre(m_selection.last());
    float best = std::numeric_limits<float>::max();
    int found = -1;
    for (int i = 0; i < m_cache.size(); ++i) {
        const QPointF l = centre(m_cache.at(i));
        const bool side = key == Key::left    ? l.x() < c.x()
                          : key == Key::right ? l.x() > c.x()
                          : key == Key::down  ? l.y() < c.y()
                                              : l.y() > c.y();
        if (!side)
            continue;
        const float dx = float(c.x() - l.x()), dy = float(c.y() - l.y());
        const float distance = std::sqrt(dx * dx + dy * dy);
        if (distance < best) {
            best = distance;
            found = i;
        }
    }
    if (found < 0)
        return false;
    m_selection = {m_cache.at(found)};
    drawOverlays();
    return true;
}

VonnOverlayRules::Cursor VonnOverlayRules::cursorAt(QPointF point) const {
    if (m_state == modify) {
        const int index = overlayAtPoint(point);
        if (index < 0)
            return Cursor::arrow;
        switch (cornerOfFrame(m_cache.at(index), point)) {
        case 0:
        case 3:
            return Cursor::northEastSouthWest;
        case 1:
        case 2:
            return Cursor::northWestSouthEast;
        default:
            return m_active ? Cursor::closedHand : Cursor::openHand;
        }
    }
    return m_state == create ? Cursor::crosshair : Cursor::arrow;
}

void VonnOverlayRules::cleanup() {
    m_overlayShown = false;
    m_state = select;
    m_cache.clear();
    m_selection.clear();
    m_toolCache.clear();
    m_active.reset();
    m_dragging = false;
    m_clickedOverlay = -1;
}

} // namespace sv
