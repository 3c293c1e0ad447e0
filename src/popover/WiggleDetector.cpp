#include "popover/WiggleDetector.h"

#include <algorithm>
#include <cmath>

namespace sv {
namespace wiggle {

WiggleMeasures measure(const std::deque<WiggleSample>& s, const WiggleGestureConfiguration& c) {
    WiggleMeasures m;
    const int n = int(s.size());
    m.samples = n;
    if (n == 0)
        return m;
    double minX = s[0].p.x(), maxX = minX, minY = s[0].p.y(), maxY = minY;
    for (int i = 0; i < n; ++i) {
        const QPointF& p = s[size_t(i)].p;
        minX = std::min(minX, p.x());
        maxX = std::max(maxX, p.x());
        minY = std::min(minY, p.y());
        maxY = std::max(maxY, p.y());
        if (i > 0) {
            const QPointF a = p - s[size_t(i - 1)].p;
            m.length += std::hypot(a.x(), a.y());
        }
    }
    m.width = maxX - minX;
    m.height = maxY - minY;
    if (n < 3)
        return m;
    for (int i = 0; i + 2 < n; ++i) {
        const QPointF a = s[size_t(i + 1)].p - s[size_t(i)].p;
        const QPointF b = s[size_t(i + 2)].p - s[size_t(i + 1)].p;
        if (std::hypot(a.x(), a.y()) >= c.sharpBendMinSegmentLength &&
            std::hypot(b.x(), b.y()) >= c.sharpBendMinSegmentLength &&
            a.x() * b.x() + a.y() * b.y() < 0)
            ++m.sharpTurns;
    }
    auto reversal = [&c](double d1, double d2) {
        return std::abs(d1) >= c.signReversalMinDelta && std::abs(d2) >= c.signReversalMinDelta &&
               ((d1 > 0) != (d2 > 0));
    };
    for (int i = 1; i + 1 < n; ++i) {
        const QPointF& prev = s[size_t(i - 1)].p;
        const QPointF& cur = s[size_t(i)].p;
        const QPointF& next = s[size_t(i + 1)].p;
        if (reversal(cur.x() - prev.x(), next.x() - cur.x()))
            ++m.reversalsX;
        if (reversal(cur.y() - prev.y(), next.y() - cur.y()))
            ++m.reversalsY;
    }
    return m;
}

WiggleKind detect(const WiggleMeasures& m, const WiggleGestureConfiguration& c) {
    if (m.samples < c.minSamples || m.length < c.minPath)
        return WiggleKind::none;
    const double extent = std::max(m.width, m.height);
    const double ratio = m.length / std::max(extent, 1.0);
    if (m.length >= c.tightWiggleMinPath && extent >= c.tightWiggleExtentMin &&
        extent <= c.tightWiggleExtentMax && ratio >= c.tightWiggleRatioMin &&
        (m.reversalsX + m.reversalsY >= c.tightWiggleMinReversalSum ||
         ratio >= c.tightWiggleRatioAlternate))
        return WiggleKind::tightWiggle;
    if ((m.reversalsX >= c.axisShakeMinReversalsOnOneAxis ||
         m.reversalsY >= c.axisShakeMinReversalsOnOneAxis) &&
        m.length >= c.axisShakeMinPath)
        return WiggleKind::axisShake;
    if (m.sharpTurns >= c.sharpBendMinTurns && m.length >= c.sharpBendMinPath)
        return WiggleKind::sharpBend;
    return WiggleKind::none;
}

void prune(std::deque<WiggleSample>& samples, double now, double windowSeconds) {
    samples.erase(std::remove_if(samples.begin(), samples.end(),
                                 [&](const WiggleSample& s) { return now - s.t > windowSeconds; }),
                  samples.end());
}

Placement place(const QPointF& p, const QRectF& f, double radius) {
    Placement out;
    const double roomRight = f.x() + f.width() - p.x();
    const double roomTop = f.y() + f.height() - p.y();
    out.quadrant = roomRight >= kQuadrantRoom && roomTop >= kQuadrantRoom ? RadialQuadrant::topRight
                                                                          : RadialQuadrant::topLeft;
    const bool right = out.quadrant == RadialQuadrant::topRight;
    QPointF c(right ? p.x() + kDiagonalOffset : p.x() - kDiagonalOffset, p.y() + kDiagonalOffset);
    auto rect = [&] { return QRectF(right ? c.x() : c.x() - radius, c.y(), radius, radius); };
    if (radius <= f.width() && radius <= f.height()) {
        QRectF r = rect();
        if (f.x() > r.x())
            c.rx() += f.x() - r.x();
        r = rect();
        if (r.x() + r.width() > f.x() + f.width())
            c.rx() -= r.x() + r.width() - (f.x() + f.width());
        r = rect();
        if (f.y() > r.y())
            c.ry() += f.y() - r.y();
        r = rect();
        if (r.y() + r.height() > f.y() + f.height())
            c.ry() -= r.y() + r.height() - (f.y() + f.height());
    }
    out.centre = c;
    out.panel = rect();
    return out;
}

bool screenContains(const QRectF& f, const QPointF& p) {
    return p.x() >= f.x() && p.x() < f.x() + f.width() && p.y() > f.y() &&
           p.y() <= f.y() + f.height();
}

} // namespace wiggle

std::optional<WiggleEvent> WiggleEngine::start(qint64 changeCount) {
    if (m_running)
        return std::nullopt;
    m_running = true;
    m_changeCountAtLastMouseUp = changeCount;
    return std::nullopt;
}

std::optional<WiggleEvent> WiggleEngine::stop(qint64 changeCount) {
    m_running = false;
    m_latched = false;
    m_samples.clear();
    std::optional<WiggleEvent> closed = close(QStringLiteral("stop"));
    m_wasMouseDownLastTick = false;
    m_absentStreak = 0;
    m_changeCountAtLastMouseUp = changeCount;
    return closed;
}

std::optional<WiggleEvent> WiggleEngine::close(const QString& reason) {
    m_absentStreak = 0;
    if (!m_panelOpen)
        return std::nullopt;
    m_panelOpen = false;
    m_anchorScreen = -1;
    m_hovering = false;
    WiggleEvent e;
    e.kind = WiggleEvent::Kind::closed;
    e.reason = reason;
    return e;
}

bool WiggleEngine::validDrop(const QPointF& global) const {
    if (m_dropTest)
        return m_dropTest(global);
    const double r = radialwedge::kRadius;
    const QPointF origin = m_placement.panel.topLeft(); // bottom left in y-up terms
    const auto layout = radialwedge::layout(m_placement.quadrant, r, radialwedge::kTitleFittedSize);
    return radialwedge::isValidDropPosition(global - origin, m_placement.quadrant, r, layout);
}

std::optional<WiggleEvent> WiggleEngine::tick(const WiggleTick& t) {
    const QPointF p = t.pointer;
    if (!t.buttonDown && m_wasMouseDownLastTick)
        m_changeCountAtLastMouseUp = t.changeCount;
    if (t.buttonDown && t.hasFiles && m_changeCountAtLastMouseUp < t.changeCount)
        m_latched = true;
    if (!t.buttonDown) {
        m_latched = false;
        m_samples.clear();
        m_wasMouseDownLastTick = false;
        return close(QStringLiteral("release"));
    }
    m_wasMouseDownLastTick = true;

    if (m_panelOpen) {
        if (t.hasFiles) {
            m_absentStreak = 0;
        } else if (++m_absentStreak > 5) {
            m_latched = false;
            m_samples.clear();
            return close(QStringLiteral("noFiles"));
        }
        int screen = -1;
        for (int i = 0; i < t.screens.size() && screen < 0; ++i)
            if (wiggle::screenContains(t.screens[i], p))
                screen = i;
        if (screen >= 0 && m_anchorScreen >= 0 && screen != m_anchorScreen) {
            m_samples.clear();
            return close(QStringLiteral("screen"));
        }
        const QPointF d = p - m_placement.centre;
        if (std::hypot(d.x(), d.y()) > radialwedge::kRadius + wiggle::kDismissPadding) {
            m_samples.clear();
            return close(QStringLiteral("distance"));
        }
        const bool valid = validDrop(p);
        if (valid == m_hovering)
            return std::nullopt;
        m_hovering = valid;
        WiggleEvent e;
        e.kind = WiggleEvent::Kind::hover;
        e.hovering = valid;
        return e;
    }

    m_absentStreak = 0;
    if (!m_latched)
        return std::nullopt;
    m_samples.push_back({t.now, p});
    wiggle::prune(m_samples, t.now, m_config.sampleWindowSeconds);
    const WiggleKind kind = wiggle::detect(wiggle::measure(m_samples, m_config), m_config);
    if (kind == WiggleKind::none)
        return std::nullopt;
    int screen = -1;
    for (int i = 0; i < t.screens.size() && screen < 0; ++i)
        if (wiggle::screenContains(t.screens[i], p))
            screen = i;
    if (screen < 0)
        return std::nullopt; // the trail stays for the next tick
    m_placement = wiggle::place(p, t.screens[screen]);
    m_anchorScreen = screen;
    m_panelOpen = true;
    m_hovering = false;
    m_samples.clear();
    WiggleEvent e;
    e.kind = WiggleEvent::Kind::opened;
    e.placement = m_placement;
    e.detected = kind;
    return e;
}

bool WiggleEngine::idle(qint64 changeCount, bool hasFiles) const {
    return m_running && !m_panelOpen && !m_latched &&
           (!hasFiles || changeCount <= m_changeCountAtLastMouseUp);
}

void WiggleEngine::released(qint64 changeCount) {
    if (!m_running || m_panelOpen || m_latched)
        return;
    m_changeCountAtLastMouseUp = changeCount;
    m_wasMouseDownLastTick = false;
}

std::optional<WiggleEvent> WiggleEngine::dropped() {
    m_latched = false;
    m_samples.clear();
    return close(QStringLiteral("drop"));
}

} // namespace sv
