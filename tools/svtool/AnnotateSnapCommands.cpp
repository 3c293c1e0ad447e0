// svtool annotate snap: the snapping searches from a shell.
//
//   annotate snap move --target x,y,w,h… [--guide ID=v[:edge]…] --canvas WxH [--scale zoom]
//                      --size w,h [--outset o] [--exclude N] [--disabled] --origins x,y [x,y…]
//       each proposed origin in turn through one move (the latches carry from one to the next):
//       the snapped origin, the guides and both latches
//   annotate snap point --target … [--guide …] --canvas WxH [--scale zoom] [--anchor x,y]
//                       [--item x,y,w,h] [--outset o] [--exclude N] [--disabled] --points x,y…
//       each point on its own: the snapped point and the guides
//
// Targets are numbered from 0 in the order given; target N has the id
// 00000000-0000-4000-8000-<N+1 in 12 digits>. A guide's axis is the last letter of its id
// ("center.x" is vertical); ":edge" makes it an original-edge guide instead of a centre guide.
#include "AnnotateCommands.h"
#include "annotation/canvas/AnnotationSnapping.h"

#include <QJsonArray>
#include <QJsonObject>

namespace sv::tool {
namespace {

QUuid targetID(qsizetype n) {
    return QUuid::fromString(
        QStringLiteral("00000000-0000-4000-8000-%1").arg(n + 1, 12, 10, QLatin1Char('0')));
}

std::optional<CanvasSnapLine> guideArg(const QString& text) {
    const qsizetype eq = text.indexOf(u'=');
    if (eq <= 0)
        return std::nullopt;
    CanvasSnapLine g;
    g.id = text.left(eq);
    QString value = text.mid(eq + 1);
    if (value.endsWith(QLatin1String(":edge"))) {
        g.kind = CanvasSnapLine::Kind::originalEdge;
        value.chop(5);
    }
    const QChar axis = g.id.back();
    if (axis != u'x' && axis != u'y')
        return std::nullopt;
    g.axis = axis == u'x' ? CanvasSnapLine::Axis::x : CanvasSnapLine::Axis::y;
    bool ok = false;
    g.value = value.toDouble(&ok);
    return ok ? std::optional<CanvasSnapLine>(g) : std::nullopt;
}

QString guidesText(const QList<CanvasSnapLine>& guides) {
    QStringList parts;
    for (const CanvasSnapLine& g : guides)
        parts << g.id + u'=' + num(g.value);
    return parts.isEmpty() ? QStringLiteral("none") : parts.join(u',');
}

QString latchText(const std::optional<MoveSnapLatch>& l) {
    if (!l)
        return QStringLiteral("none");
    return QStringLiteral("%1@%2/%3").arg(l->key, num(l->snappedOrigin), num(l->release));
}

QJsonValue latchJson(const std::optional<MoveSnapLatch>& l) {
    if (!l)
        return QJsonValue::Null;
    return QJsonObject{{"key", l->key},
                       {"snappedOrigin", l->snappedOrigin},
                       {"release", l->release},
                       {"guide", l->guide ? QJsonValue(l->guide->id) : QJsonValue::Null}};
}

QJsonArray guidesJson(const QList<CanvasSnapLine>& guides) {
    QJsonArray out;
    for (const CanvasSnapLine& g : guides)
        out.append(QJsonObject{{"id", g.id}, {"value", g.value}});
    return out;
}

} // namespace

int annotateSnap(const Args& args) {
    const QString mode = args.positional.value(1);
    const bool move = mode == QLatin1String("move");
    const QString usage = QStringLiteral(
        "usage: annotate snap move|point --target x,y,w,h… [--guide ID=v[:edge]…] --canvas WxH "
        "[--scale zoom] [--outset o] [--exclude N] [--disabled] then for move --size w,h "
        "--origins x,y…, for point [--anchor x,y] [--item x,y,w,h] --points x,y…");
    if (!onlyOptions(args, {"target", "guide", "canvas", "scale", "outset", "exclude", "size",
                            "origins", "anchor", "item", "points"}))
        return 1;
    bool ok = move || mode == QLatin1String("point");
    // Values after the verb that follow no option of their own: rectangles are further targets,
    // "ID=v" further guides, points further proposals.
    QStringList extraTargets, extraGuides, extraPoints;
    for (const QString& v : args.positional.mid(2))
        (v.contains(u'=') ? extraGuides : v.count(u',') == 3 ? extraTargets : extraPoints) << v;
    QList<AnnotationSnapTarget> targets;
    for (const QString& t : args.all(QStringLiteral("target")) + extraTargets) {
        const auto r = rectArg(t);
        ok = ok && r;
        if (r)
            targets << AnnotationSnapTarget{targetID(targets.size()), *r};
    }
    QList<CanvasSnapLine> guides;
    for (const QString& g : args.all(QStringLiteral("guide")) + extraGuides) {
        const auto line = guideArg(g);
        ok = ok && line;
        if (line)
            guides << *line;
    }
    const auto canvas = sizeArg(args.value(QStringLiteral("canvas")));
    const auto number = [&](const char* name, double fallback) {
        if (!args.has(QLatin1String(name)))
            return fallback;
        bool good = false;
        const double v = args.value(QLatin1String(name)).toDouble(&good);
        ok = ok && good;
        return v;
    };
    const double zoom = number("scale", 1);
    const double outset = number("outset", 0);
    std::optional<QUuid> excluded;
    if (args.has(QStringLiteral("exclude")))
        excluded = targetID(qsizetype(number("exclude", 0)));
    QList<QPointF> proposals;
    for (const QString& p :
         args.all(move ? QStringLiteral("origins") : QStringLiteral("points")) + extraPoints) {
        const auto point = pointArg(p);
        ok = ok && point;
        if (point)
            proposals << *point;
    }
    const bool enabled = !args.flag(QStringLiteral("disabled"));
    const auto size = sizeArg(args.value(QStringLiteral("size")).replace(u',', u'x'));
    std::optional<QPointF> anchor;
    if (args.has(QStringLiteral("anchor"))) {
        anchor = pointArg(args.value(QStringLiteral("anchor")));
        ok = ok && anchor;
    }
    std::optional<QRectF> item;
    if (args.has(QStringLiteral("item"))) {
        item = rectArg(args.value(QStringLiteral("item")));
        ok = ok && item;
    }
    if (!ok || !canvas || proposals.isEmpty() || (move && !size))
        return fail(usage);

    std::optional<MoveSnapLatch> latchX, latchY;
    QJsonArray records;
    for (const QPointF& p : proposals) {
        AnnotationSnapping::SnapResult r;
        if (move)
            r = AnnotationSnapping::snapMovingRect(p, *size, outset, excluded, targets, guides,
                                                   *canvas, zoom, enabled, latchX, latchY);
        else
            r = AnnotationSnapping::snapDraggedPoint(p, anchor, excluded, targets, guides, item,
                                                     outset, *canvas, zoom, enabled);
        if (args.json) {
            QJsonObject o{
                {"x", r.point.x()}, {"y", r.point.y()}, {"guides", guidesJson(r.activeGuides)}};
            if (move) {
                o.insert("latchX", latchJson(latchX));
                o.insert("latchY", latchJson(latchY));
            }
            records.append(o);
            continue;
        }
        QString line = QStringLiteral("%1,%2 guides=%3")
                           .arg(num(r.point.x()), num(r.point.y()), guidesText(r.activeGuides));
        if (move)
            line +=
                QStringLiteral(" latchX=%1 latchY=%2").arg(latchText(latchX), latchText(latchY));
        print(line);
    }
    if (args.json)
        printJson(records);
    return 0;
}

} // namespace sv::tool
