// svtool zone-frame, wiggle and radial-hit: the drop zone's frame for a screen and work area,
// the wiggle detector run over a recorded trail, and the radial panel's drop-position test.
#include "Command.h"
#include "popover/RadialWedge.h"
#include "popover/WiggleDetector.h"
#include "popover/ZoneFrame.h"

#include <QFile>
#include <QJsonObject>
#include <QTextStream>

namespace sv::tool {
namespace {

const char* kZoneUsage = "usage: zone-frame --position N --size S [--above-menubar] "
                         "--screen X,Y,W,H --workarea X,Y,W,H [--scale F] [--json]";
const char* kWiggleUsage = "usage: wiggle --trace FILE [--screen X,Y,W,H]... [--json]";
const char* kHitUsage = "usage: radial-hit --quadrant topRight|topLeft --radius R X Y";

std::optional<QRectF> parseRect(const QString& text) {
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 4)
        return std::nullopt;
    double v[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        v[i] = parts[i].trimmed().toDouble(&ok);
        if (!ok)
            return std::nullopt;
    }
    if (v[2] <= 0 || v[3] <= 0)
        return std::nullopt;
    return QRectF(v[0], v[1], v[2], v[3]);
}

QJsonObject rectJson(const QRectF& r) {
    return {{QStringLiteral("x"), r.x()},
            {QStringLiteral("y"), r.y()},
            {QStringLiteral("width"), r.width()},
            {QStringLiteral("height"), r.height()}};
}

QString rectText(const QRectF& r) {
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

int zoneFrame(const Args& args) {
    bool okPosition = false;
    bool okSize = false;
    zoneframe::Settings settings;
    settings.position = args.value(QStringLiteral("position")).toLongLong(&okPosition);
    settings.size = args.value(QStringLiteral("size")).toLongLong(&okSize);
    settings.aboveMenubar = args.flag(QStringLiteral("above-menubar"));
    const auto screen = parseRect(args.value(QStringLiteral("screen")));
    const auto workArea = parseRect(args.value(QStringLiteral("workarea")));
    double scale = 1;
    if (args.has(QStringLiteral("scale"))) {
        bool ok = false;
        scale = args.value(QStringLiteral("scale")).toDouble(&ok);
        if (!ok || scale <= 0)
            return fail(QString::fromLatin1(kZoneUsage));
    }
    if (!okPosition || !okSize || !screen || !workArea)
        return fail(QString::fromLatin1(kZoneUsage));
    const QRect screenRect = screen->toRect();
    const zoneframe::Screen described = zoneframe::fromX11(screenRect, workArea->toRect(), scale);
    const QRectF frame = zoneframe::frame(settings, described);
    const QRect x11 = zoneframe::toX11(frame, screenRect);
    if (args.json) {
        printJson(QJsonObject{{QStringLiteral("x11"), rectJson(x11)},
                              {QStringLiteral("frame"), rectJson(frame)},
                              {QStringLiteral("menuBarHeight"), described.menuBarHeight}});
    } else {
        print(QStringLiteral("x11 %1").arg(rectText(x11)));
        print(QStringLiteral("frame %1 (bottom-left)").arg(rectText(frame)));
    }
    return 0;
}

const char* kindName(WiggleKind kind) {
    switch (kind) {
    case WiggleKind::tightWiggle:
        return "tightWiggle";
    case WiggleKind::axisShake:
        return "axisShake";
    case WiggleKind::sharpBend:
        return "sharpBend";
    case WiggleKind::none:
        break;
    }
    return "none";
}

// A trace holds one poll a line: "t x y [button files changeCount]" (seconds, global points
// with y up; button and files 1 or 0, both 1 when left out; change count 1 when left out).
// Lines starting with # are comments.
int wiggleTrace(const Args& args) {
    QFile file(args.value(QStringLiteral("trace")));
    if (file.fileName().isEmpty())
        return fail(QString::fromLatin1(kWiggleUsage));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return fail(QStringLiteral("cannot read %1").arg(file.fileName()));
    QList<QRectF> screens;
    for (const QString& text : args.all(QStringLiteral("screen"))) {
        const auto r = parseRect(text);
        if (!r)
            return fail(QString::fromLatin1(kWiggleUsage));
        screens << *r;
    }
    if (screens.isEmpty())
        screens << QRectF(0, 0, 1600, 1000);

    WiggleEngine engine;
    engine.start(0);
    QTextStream in(&file);
    int lineNumber = 0;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        ++lineNumber;
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList f = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        bool ok[6] = {true, true, true, true, true, true};
        WiggleTick tick;
        tick.screens = screens;
        tick.now = f.value(0).toDouble(&ok[0]);
        tick.pointer = QPointF(f.value(1).toDouble(&ok[1]), f.value(2).toDouble(&ok[2]));
        tick.buttonDown = f.size() > 3 ? f[3].toInt(&ok[3]) != 0 : true;
        tick.hasFiles = f.size() > 4 ? f[4].toInt(&ok[4]) != 0 : true;
        tick.changeCount = f.size() > 5 ? f[5].toLongLong(&ok[5]) : 1;
        if (f.size() < 3 || !std::all_of(std::begin(ok), std::end(ok), [](bool b) { return b; }))
            return fail(QStringLiteral("%1:%2: expected \"t x y [button files changeCount]\"")
                            .arg(file.fileName())
                            .arg(lineNumber));
        const auto event = engine.tick(tick);
        if (!event)
            continue;
        const QString t = QString::number(tick.now, 'f', 4);
        if (event->kind == WiggleEvent::Kind::opened) {
            const auto& pl = event->placement;
            const QString quadrant = pl.quadrant == RadialQuadrant::topRight
                                         ? QStringLiteral("topRight")
                                         : QStringLiteral("topLeft");
            if (args.json)
                printJson(
                    QJsonObject{{QStringLiteral("t"), tick.now},
                                {QStringLiteral("event"), QStringLiteral("open")},
                                {QStringLiteral("kind"), QLatin1String(kindName(event->detected))},
                                {QStringLiteral("quadrant"), quadrant},
                                {QStringLiteral("centerX"), pl.centre.x()},
                                {QStringLiteral("centerY"), pl.centre.y()},
                                {QStringLiteral("panel"), rectJson(pl.panel)}});
            else
                print(QStringLiteral("%1 open %2 %3 centre %4,%5")
                          .arg(t, QLatin1String(kindName(event->detected)), quadrant)
                          .arg(pl.centre.x(), 0, 'f', 2)
                          .arg(pl.centre.y(), 0, 'f', 2));
        } else if (event->kind == WiggleEvent::Kind::closed) {
            if (args.json)
                printJson(QJsonObject{{QStringLiteral("t"), tick.now},
                                      {QStringLiteral("event"), QStringLiteral("close")},
                                      {QStringLiteral("reason"), event->reason}});
            else
                print(QStringLiteral("%1 close %2").arg(t, event->reason));
        } else {
            if (args.json)
                printJson(QJsonObject{{QStringLiteral("t"), tick.now},
                                      {QStringLiteral("event"), QStringLiteral("hover")},
                                      {QStringLiteral("hovering"), event->hovering}});
            else
                print(QStringLiteral("%1 hover %2").arg(t, event->hovering ? "on" : "off"));
        }
    }
    return 0;
}

int radialHit(const Args& args) {
    const QString q = args.value(QStringLiteral("quadrant"));
    RadialQuadrant quadrant = RadialQuadrant::topRight;
    if (q == QLatin1String("topLeft"))
        quadrant = RadialQuadrant::topLeft;
    else if (q != QLatin1String("topRight"))
        return fail(QString::fromLatin1(kHitUsage));
    bool okR = true, okX = false, okY = false;
    const double r = args.has(QStringLiteral("radius"))
                         ? args.value(QStringLiteral("radius")).toDouble(&okR)
                         : radialwedge::kRadius;
    if (args.positional.size() != 2)
        return fail(QString::fromLatin1(kHitUsage));
    const QPointF point(args.positional[0].toDouble(&okX), args.positional[1].toDouble(&okY));
    if (!okR || !okX || !okY || r <= 0)
        return fail(QString::fromLatin1(kHitUsage));
    const auto layout = radialwedge::layout(quadrant, r, radialwedge::kTitleFittedSize);
    print(radialwedge::isValidDropPosition(point, quadrant, r, layout) ? QStringLiteral("valid")
                                                                       : QStringLiteral("invalid"));
    return 0;
}

} // namespace

SV_TOOL_COMMAND(QStringLiteral("zone-frame"), QString::fromLatin1(kZoneUsage).mid(7),
                {QStringLiteral("above-menubar")}, zoneFrame);
SV_TOOL_COMMAND(QStringLiteral("wiggle"), QString::fromLatin1(kWiggleUsage).mid(7), {},
                wiggleTrace);
SV_TOOL_COMMAND(QStringLiteral("radial-hit"), QString::fromLatin1(kHitUsage).mid(7), {}, radialHit);

} // namespace sv::tool
