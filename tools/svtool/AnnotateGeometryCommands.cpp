// svtool annotate metrics | crop-rect | crop-drag | arrow: the canvas geometry from a shell.
//
//   annotate metrics [--scale s]          backing scale, handle diameter and the width of line 2
//   annotate crop-rect free|aspect --anchor x,y --moving x,y --canvas WxH [--ratio r]
//                                          the resize rectangle, or "none"
//   annotate crop-drag --rect x,y,w,h --canvas WxH --lock none|aspect:r|size:w,h
//                      --on move|corner:NAME|edge:NAME --drag dx,dy[;dx,dy…] [--scale s]
//                                          the rectangle after each change of one drag, then the
//                                          handle sizes while the drag still runs; --png OUT
//                                          draws the overlay over a test picture of the canvas
//   annotate arrow --tail x,y --tip x,y [--along a] [--perp p] [--line-width w]
//                  [--tail-head S] [--tip-head S] [--scale s]
//                                          control point, head length, wing points and frame
// --scale is the display's backing scale, except for crop-drag, where it is the zoom.
#include "AnnotateCommands.h"
#include "annotation/canvas/AnnotationCanvasMetrics.h"
#include "annotation/canvas/ArrowCanvasPaths.h"
#include "annotation/editor/SceneFile.h"
#include "annotation/items/ArrowAnnotationFrame.h"
#include "annotation/items/CropOverlayView.h"

#include <QJsonArray>
#include <QJsonObject>
#include <memory>

namespace sv::tool {
namespace {

int printRecord(const Args& args, const QList<std::pair<QString, QJsonValue>>& fields) {
    if (args.json) {
        QJsonObject o;
        for (const auto& [k, v] : fields)
            o.insert(k, v);
        printJson(o);
        return 0;
    }
    for (const auto& [k, v] : fields)
        print(k + u'=' + (v.isString() ? v.toString() : num2(v.toDouble())));
    return 0;
}

template <typename E> std::optional<E> enumArg(const QString& text) {
    for (qsizetype i = 0; i < qsizetype(RawValues<E>::names.size()); ++i)
        if (text == QLatin1String(RawValues<E>::names[size_t(i)].data(),
                                  qsizetype(RawValues<E>::names[size_t(i)].size())))
            return static_cast<E>(i);
    return std::nullopt;
}

} // namespace

int annotateMetrics(const Args& args) {
    bool ok = true;
    const auto scope = backingScaleArg(args, ok);
    if (!onlyOptions(args, {QStringLiteral("scale")}))
        return 1;
    if (!ok)
        return fail(QStringLiteral("--scale needs a number"));
    using M = AnnotationCanvasMetrics;
    return printRecord(args, {{QStringLiteral("scale"), M::currentBackingScaleFactor()},
                              {QStringLiteral("handle"), M::scaledHandleDiameter()},
                              {QStringLiteral("D(2)"), M::pixelDiameterValue(2)}});
}

int annotateCropRect(const Args& args) {
    const QString kind = args.positional.value(1);
    const auto anchor = pointArg(args.value(QStringLiteral("anchor")));
    const auto moving = pointArg(args.value(QStringLiteral("moving")));
    const auto canvas = sizeArg(args.value(QStringLiteral("canvas")));
    bool ratioOk = true;
    const double ratio = args.value(QStringLiteral("ratio")).toDouble(&ratioOk);
    if (!onlyOptions(args, {QStringLiteral("anchor"), QStringLiteral("moving"),
                            QStringLiteral("canvas"), QStringLiteral("ratio")}))
        return 1;
    if ((kind != QLatin1String("free") && kind != QLatin1String("aspect")) || !anchor || !moving ||
        !canvas || (kind == QLatin1String("aspect") && !ratioOk))
        return fail(QStringLiteral("usage: annotate crop-rect free|aspect --anchor x,y --moving "
                                   "x,y --canvas WxH [--ratio r]"));
    const double n = CropOverlayView::minCropSide;
    const std::optional<QRectF> r = kind == QLatin1String("free")
                                        ? freeCropRect(*anchor, *moving, *canvas, n)
                                        : aspectCropRect(*anchor, *moving, *canvas, n, ratio);
    const QString text = r ? rectText(*r) : QStringLiteral("none");
    if (args.json)
        printJson(r ? QJsonValue(text) : QJsonValue(QJsonValue::Null));
    else
        print(text);
    return 0;
}

namespace {

std::optional<CropLock> lockArg(const QString& text) {
    if (text == QLatin1String("none"))
        return CropLock::none();
    if (text.startsWith(QLatin1String("aspect:"))) {
        bool ok = false;
        const double r = text.mid(7).toDouble(&ok);
        return ok ? std::optional<CropLock>(CropLock::fixedAspect(r)) : std::nullopt;
    }
    if (text.startsWith(QLatin1String("size:"))) {
        const auto n = numbers(text.mid(5), 2);
        return n ? std::optional<CropLock>(CropLock::fixedSize(n->at(0), n->at(1))) : std::nullopt;
    }
    return std::nullopt;
}

std::optional<CropOverlayView::Hit> handleArg(const QString& text) {
    using Hit = CropOverlayView::Hit;
    if (text == QLatin1String("move"))
        return Hit{Hit::Kind::move};
    static const QStringList corners{"topLeading", "topTrailing", "bottomLeading",
                                     "bottomTrailing"};
    static const QStringList edges{"top", "bottom", "leading", "trailing"};
    if (text.startsWith(QLatin1String("corner:")) && corners.contains(text.mid(7)))
        return Hit{Hit::Kind::corner, CanvasRectCorner(corners.indexOf(text.mid(7)))};
    if (text.startsWith(QLatin1String("edge:")) && edges.contains(text.mid(5)))
        return Hit{Hit::Kind::edge, CanvasRectCorner::topLeading,
                   CropEdge(edges.indexOf(text.mid(5)))};
    return std::nullopt;
}

QJsonObject handleSizes(const CropHandleLayout& l) {
    QJsonObject o{{"T", l.thickness},
                  {"O", l.offset},
                  {"border", l.borderWidth},
                  {"minSide", l.minSide},
                  {"corners", int(l.corners.size())},
                  {"edges", int(l.edges.size())}};
    if (!l.corners.isEmpty()) {
        o.insert("arm", l.corners.first().arm);
        o.insert("cornerHit", l.corners.first().hitArea.width());
    }
    if (!l.edges.isEmpty()) {
        const CropHandleLayout::Edge& top = l.edges.first();
        o.insert("edgeBar", num2(top.bar.width()) + u'x' + num2(top.bar.height()));
        o.insert("edgeHit", num2(top.hitArea.width()) + u'x' + num2(top.hitArea.height()));
    }
    return o;
}

} // namespace

int annotateCropDrag(const Args& args) {
    const auto rect = rectArg(args.value(QStringLiteral("rect")));
    const auto canvas = sizeArg(args.value(QStringLiteral("canvas")));
    const auto lock = lockArg(args.has(QStringLiteral("lock")) ? args.value(QStringLiteral("lock"))
                                                               : QStringLiteral("none"));
    const auto handle = handleArg(args.value(QStringLiteral("on")));
    QList<QPointF> drags;
    bool dragsOk = args.has(QStringLiteral("drag"));
    for (const QString& d : args.value(QStringLiteral("drag")).split(u';', Qt::SkipEmptyParts)) {
        const auto p = pointArg(d);
        dragsOk = dragsOk && p;
        if (p)
            drags << *p;
    }
    bool scaleOk = true;
    const double zoom = args.has(QStringLiteral("scale"))
                            ? args.value(QStringLiteral("scale")).toDouble(&scaleOk)
                            : 1.0;
    if (!onlyOptions(args, {QStringLiteral("rect"), QStringLiteral("canvas"),
                            QStringLiteral("lock"), QStringLiteral("on"), QStringLiteral("drag"),
                            QStringLiteral("scale"), QStringLiteral("png")}))
        return 1;
    if (!rect || !canvas || !lock || !handle || !dragsOk || drags.isEmpty() || !scaleOk)
        return fail(QStringLiteral(
            "usage: annotate crop-drag --rect x,y,w,h --canvas WxH --lock "
            "none|aspect:r|size:w,h --on move|corner:NAME|edge:NAME --drag dx,dy[;dx,dy…] "
            "[--scale s] [--png OUT]"));
    QRectF cropRect = *rect;
    CropLock cropLock = *lock;
    CropOverlayView overlay(Binding<QRectF>::of(cropRect), Binding<CropLock>::of(cropLock), zoom);
    QJsonArray rects;
    QStringList lines;
    for (const QPointF& t : drags) {
        switch (handle->kind) {
        case CropOverlayView::Hit::Kind::move:
            overlay.moveChanged(*canvas, t);
            break;
        case CropOverlayView::Hit::Kind::corner:
            overlay.cornerDragChanged(handle->corner, *canvas, t);
            break;
        case CropOverlayView::Hit::Kind::edge:
            overlay.edgeDragChanged(handle->edge, *canvas, t);
            break;
        }
        rects.append(rectText(cropRect));
        lines << rectText(cropRect);
    }
    const QJsonObject sizes = handleSizes(overlay.handleLayout());
    if (args.has(QStringLiteral("png"))) {
        const std::optional<QImage> image = AnnotationCanvasMetrics::renderToImage(
            canvas->width(), canvas->height(), [&](QPainter& p) {
                p.drawImage(QPointF(0, 0),
                            scenePatternImage(int(canvas->width()), int(canvas->height())));
                overlay.paint(p, *canvas);
            });
        if (!image || !image->save(args.value(QStringLiteral("png")), "PNG"))
            return fail(QStringLiteral("cannot write %1").arg(args.value(QStringLiteral("png"))));
    }
    if (args.json) {
        printJson(QJsonObject{{"rects", rects}, {"handles", sizes}});
        return 0;
    }
    QStringList parts;
    for (auto it = sizes.constBegin(); it != sizes.constEnd(); ++it)
        parts << it.key() + u'=' +
                     (it.value().isString() ? it.value().toString() : num2(it.value().toDouble()));
    lines << parts.join(u' ');
    for (const QString& l : lines)
        print(l);
    return 0;
}

int annotateArrow(const Args& args) {
    const auto tail = pointArg(args.value(QStringLiteral("tail")));
    const auto tip = pointArg(args.value(QStringLiteral("tip")));
    ShapeAnnotation a{.shape = Tool::arrow};
    bool ok = tail && tip;
    const auto number = [&](const char* name, double& field) {
        if (!args.has(QLatin1String(name)))
            return;
        bool good = false;
        field = args.value(QLatin1String(name)).toDouble(&good);
        ok = ok && good;
    };
    number("along", a.arrowCurveAlong);
    number("perp", a.arrowCurvePerpendicular);
    number("line-width", a.lineWidth);
    const auto style = [&](const char* name, ArrowheadStyle& field) {
        if (!args.has(QLatin1String(name)))
            return;
        const auto s = enumArg<ArrowheadStyle>(args.value(QLatin1String(name)));
        ok = ok && s;
        if (s)
            field = *s;
    };
    style("tail-head", a.tailArrowhead);
    style("tip-head", a.tipArrowhead);
    const auto scope = backingScaleArg(args, ok);
    if (!onlyOptions(args, {QStringLiteral("tail"), QStringLiteral("tip"), QStringLiteral("along"),
                            QStringLiteral("perp"), QStringLiteral("line-width"),
                            QStringLiteral("tail-head"), QStringLiteral("tip-head"),
                            QStringLiteral("scale")}))
        return 1;
    if (!ok)
        return fail(QStringLiteral(
            "usage: annotate arrow --tail x,y --tip x,y [--along a] [--perp p] [--line-width w] "
            "[--tail-head none|open|filled] [--tip-head none|open|filled] [--scale s]"));
    a.origin = *tail;
    a.size = QSizeF(tip->x() - tail->x(), tip->y() - tail->y());

    using P = ArrowCanvasPaths;
    const bool curved = a.arrowCurveAlong != 0 || a.arrowCurvePerpendicular != 0;
    const QPointF control =
        P::arrowControlPoint(*tail, *tip, a.arrowCurveAlong, a.arrowCurvePerpendicular);
    const double head = P::arrowheadLength(*tail, *tip, a.lineWidth);
    QList<std::pair<QString, QJsonValue>> fields{{"control", pointText(control)}, {"head", head}};
    const auto wings = [&](QPointF end, QPointF other) {
        const auto [w1, w2] = P::arrowheadWingPoints(end, curved ? control : other, head);
        return pointText(w1) + u' ' + pointText(w2);
    };
    if (a.tipArrowhead != ArrowheadStyle::none)
        fields.append({"tip-wings", wings(*tip, *tail)});
    if (a.tailArrowhead != ArrowheadStyle::none)
        fields.append({"tail-wings", wings(*tail, *tip)});
    fields.append({"frame", rectText(arrowAnnotationFrame(a))});
    return printRecord(args, fields);
}

} // namespace sv::tool
