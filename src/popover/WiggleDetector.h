#pragma once

// The drag-wiggle detector's engine: fed one poll of the pointer and the drag selection at a
// time (120 a second), it keeps the pointer's trail while a file drag is held, measures it,
// decides whether it is a wiggle, places the radial panel beside the pointer and tells when the
// panel closes. It does no I/O: the X11 poller feeds it and the coordinator acts on its answers.
// Coordinates are global points with the origin at the bottom left of the main screen, y up.

#include "popover/RadialWedge.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <deque>
#include <functional>
#include <optional>

namespace sv {

struct WiggleGestureConfiguration {
    double sampleWindowSeconds = 0.85;
    int minSamples = 4;
    double minPath = 20;
    double tightWiggleMinPath = 36;
    double tightWiggleExtentMin = 5;
    double tightWiggleExtentMax = 420;
    double tightWiggleRatioMin = 1.6;
    int tightWiggleMinReversalSum = 4;
    double tightWiggleRatioAlternate = 2.45;
    int axisShakeMinReversalsOnOneAxis = 3;
    double axisShakeMinPath = 26;
    int sharpBendMinTurns = 2;
    double sharpBendMinPath = 18;
    double sharpBendMinSegmentLength = 0.2;
    double signReversalMinDelta = 0.12;
};

struct WiggleSample {
    double t = 0; // seconds
    QPointF p;
};

struct WiggleMeasures {
    int samples = 0;
    double length = 0;
    double width = 0;
    double height = 0;
    int sharpTurns = 0;
    int reversalsX = 0;
    int reversalsY = 0;
};

enum class WiggleKind { none, tightWiggle, axisShake, sharpBend };

namespace wiggle {

inline constexpr double kPollInterval = 1.0 / 120;
inline constexpr double kPanelCenterDistanceFromCursor = 50;
inline constexpr double kDismissPadding = 76;
inline constexpr double kDiagonalOffset = 35.35533905932737; // 50 / √2
inline constexpr double kQuadrantRoom = 180;

WiggleMeasures measure(const std::deque<WiggleSample>& samples,
                       const WiggleGestureConfiguration& config);
// The rule, in its order; `none` when no wiggle.
WiggleKind detect(const WiggleMeasures& m, const WiggleGestureConfiguration& config);
// Drops every sample older than the window, measured from `now`; a sample exactly at the
// window's age stays.
void prune(std::deque<WiggleSample>& samples, double now, double windowSeconds);

struct Placement {
    RadialQuadrant quadrant = RadialQuadrant::topRight;
    QPointF centre;
    QRectF panel;
};
// Quadrant by the room to the right and above the pointer, circle centre along the diagonal,
// then fitted into the screen's full frame.
Placement place(const QPointF& p, const QRectF& screen, double radius = radialwedge::kRadius);

// The unflipped pointer-in-rectangle test: left and top edges in, right and bottom out.
bool screenContains(const QRectF& screen, const QPointF& p);

} // namespace wiggle

// One poll.
struct WiggleTick {
    double now = 0;
    QPointF pointer;
    bool buttonDown = false;
    qint64 changeCount = 0; // the drag selection's change count
    bool hasFiles = false;  // the drag selection carries files
    QList<QRectF> screens;  // full frames, in the platform's order
};

struct WiggleEvent {
    enum class Kind { opened, closed, hover };
    Kind kind = Kind::opened;
    wiggle::Placement placement; // opened
    QString reason;        // closed: "release", "noFiles", "screen", "distance", "drop", "stop"
    bool hovering = false; // hover
    WiggleKind detected = WiggleKind::none;
};

class WiggleEngine {
public:
    // Whether a global point lies on the open panel's valid drop area; without one the engine
    // uses the panel's geometry with a title of `Upload`'s usual size.
    using DropTest = std::function<bool(const QPointF& global)>;

    explicit WiggleEngine(WiggleGestureConfiguration config = {})
        : m_config(config) {}

    void setDropTest(DropTest test) { m_dropTest = std::move(test); }

    std::optional<WiggleEvent> start(qint64 changeCount);
    std::optional<WiggleEvent> stop(qint64 changeCount);
    bool running() const { return m_running; }
    std::optional<WiggleEvent> tick(const WiggleTick& tick);
    // Whether a tick now could change nothing but the button's last state: no panel, no trail,
    // and the current drag contents either carry no files or were released already. The poller
    // need not read the pointer then, as long as it reports releases through released().
    bool idle(qint64 changeCount, bool hasFiles) const;
    // The first button was released, seen as it happened; the ticks follow releases themselves
    // while a trail is kept or the panel is open.
    void released(qint64 changeCount);
    // Files were dropped on the panel.
    std::optional<WiggleEvent> dropped();

    bool panelOpen() const { return m_panelOpen; }
    const wiggle::Placement& placement() const { return m_placement; }
    bool hovering() const { return m_hovering; }
    const std::deque<WiggleSample>& samples() const { return m_samples; }
    bool latched() const { return m_latched; }

private:
    std::optional<WiggleEvent> close(const QString& reason);
    bool validDrop(const QPointF& global) const;

    WiggleGestureConfiguration m_config;
    DropTest m_dropTest;
    bool m_running = false;
    std::deque<WiggleSample> m_samples;
    qint64 m_changeCountAtLastMouseUp = 0;
    bool m_wasMouseDownLastTick = false;
    bool m_latched = false;
    int m_absentStreak = 0;
    bool m_panelOpen = false;
    int m_anchorScreen = -1;
    wiggle::Placement m_placement;
    bool m_hovering = false;
};

} // namespace sv
