// svtool annotate render | gesture | hit: the item views of the canvas on a scene file.
//
//   annotate render --scene S --out O.png [--image I] [--canvas] [--selected ID] [--scale s]
//       the scene's visible items in layer order over its image (or the picture I), as exported
//       (no glow, no handles), or with --canvas as on the canvas (glow, handles, loupe reticles)
//   annotate gesture --scene S --item ID --on body|corner:NAME|size|tail|tip|middle|source
//                    (--drag dx,dy[;dx,dy…] | --nudge up|down|left|right)
//                    [--shift] [--ctrl] [--zoom z] [--scale s] [--snapping off]
//       the item after the gesture, the guides of each step and undo=0|1 (the item is selected
//       first, as the handles need)
//   annotate hit --scene S --at x,y [--selected ID] [--scale s]
//       the items and parts under the point, front to back ("nothing" when none)
// Items are named by an index, their id, or their text. --scale is the display's backing scale.
#include "AnnotateCommands.h"
#include "annotation/canvas/AnnotationCanvasMetrics.h"
#include "annotation/editor/CanvasContent.h"
#include "annotation/editor/SceneFile.h"
#include "annotation/items/EditableShapeAnnotationView.h"
#include "annotation/items/LoupeSourceReticleView.h"

#include <QCoreApplication>
#include <QImageReader>
#include <memory>

namespace sv::tool {
namespace {

QString itemLabel(const EditorState& e, qsizetype i) {
    const ShapeAnnotation& a = e.annotations.at(i);
    const bool named = !a.textContent.isEmpty() && a.textContent != ShapeAnnotation{}.textContent;
    return named ? a.textContent : QString::number(i);
}

qsizetype findItem(const EditorState& e, const QString& which) {
    bool isIndex = false;
    const qsizetype index = which.toLongLong(&isIndex);
    if (isIndex)
        return index >= 0 && index < e.annotations.size() ? index : -1;
    const QUuid id = QUuid::fromString(which);
    if (!id.isNull())
        return e.indexOfAnnotation(id);
    for (qsizetype i = 0; i < e.annotations.size(); ++i)
        if (e.annotations.at(i).textContent == which)
            return i;
    return -1;
}

bool selectArg(const Args& args, EditorState& e) {
    if (!args.has(QStringLiteral("selected")))
        return true;
    const qsizetype at = findItem(e, args.value(QStringLiteral("selected")));
    if (at < 0)
        return false;
    e.selectedAnnotationID = e.annotations.at(at).id;
    return true;
}

QList<ShapeAnnotation> inLayerOrder(const EditorState& e) {
    const CanvasLayers layers = canvasLayers(e.annotations);
    return layers.below + layers.effectsAbove + layers.othersAbove + layers.highlights;
}

std::unique_ptr<LoupeSourceReticleView> reticle(EditorState& e, const ShapeAnnotation& item,
                                                LoupeReticleRole role) {
    AnnotationItemView v = annotationItemView(e, item);
    return std::make_unique<LoupeSourceReticleView>(std::move(v), role,
                                                    role == LoupeReticleRole::interaction);
}

QString itemText(const ShapeAnnotation& a) {
    QStringList out{QStringLiteral("origin=") + pointText(a.origin),
                    QStringLiteral("size=") + num2(a.size.width()) + u',' + num2(a.size.height())};
    if (a.shape == Tool::arrow)
        out << QStringLiteral("arrowCurveAlong=") + num2(a.arrowCurveAlong)
            << QStringLiteral("arrowCurvePerpendicular=") + num2(a.arrowCurvePerpendicular);
    if (a.shape == Tool::text)
        out << QStringLiteral("textFrameTracksContent=") +
                   (a.textFrameTracksContent ? QStringLiteral("true") : QStringLiteral("false"));
    if (a.loupeSource)
        out << QStringLiteral("loupeSource=") + pointText(*a.loupeSource);
    return out.join(u' ');
}

QString guidesText(const QList<CanvasSnapLine>& guides) {
    QStringList ids;
    for (const CanvasSnapLine& g : guides)
        ids << g.id + u'=' + num2(g.value);
    return ids.isEmpty() ? QStringLiteral("none") : ids.join(u',');
}

} // namespace

int annotateRender(const Args& args) {
    if (!onlyOptions(args, {"scene", "out", "image", "selected", "scale"}))
        return 1;
    bool ok = args.positional.size() == 1 && args.has(QStringLiteral("scene")) &&
              args.has(QStringLiteral("out"));
    const auto scale = backingScaleArg(args, ok);
    if (!ok)
        return fail(QStringLiteral("usage: annotate render --scene S --out O.png [--image I] "
                                   "[--canvas] [--selected ID] [--scale s]"));
    auto editor = loadScene(args.value(QStringLiteral("scene")));
    if (!editor)
        return fail(editor.error().message);
    EditorState& e = **editor;
    if (!selectArg(args, e))
        return fail(
            QStringLiteral("the scene has no item %1").arg(args.value(QStringLiteral("selected"))));
    QImage background = e.originalImage;
    if (args.has(QStringLiteral("image"))) {
        QImageReader reader(args.value(QStringLiteral("image")));
        background = reader.read();
        if (background.isNull())
            return fail(QStringLiteral("cannot read the picture %1: %2")
                            .arg(args.value(QStringLiteral("image")), reader.errorString()));
        e.underlyingCIImage = background;
    }
    const bool canvas = args.flag(QStringLiteral("canvas"));
    const QList<ShapeAnnotation> items = inLayerOrder(e);
    const QSizeF size = e.originalImageSize;
    const std::optional<QImage> image =
        AnnotationCanvasMetrics::renderToImage(size.width(), size.height(), [&](QPainter& p) {
            p.drawImage(QRectF(QPointF(0, 0), size), background);
            if (canvas)
                for (const ShapeAnnotation& item : items)
                    if (item.shape == Tool::magnify)
                        reticle(e, item, LoupeReticleRole::underlay)
                            ->paint(p, ItemDrawContext::current(size));
            for (const ShapeAnnotation& item : items) {
                const auto view = makeItemController(annotationItemView(e, item));
                view->paint(p, view->drawContext(!canvas));
            }
            if (canvas)
                for (const ShapeAnnotation& item : items)
                    if (item.shape == Tool::magnify) {
                        const auto view = reticle(e, item, LoupeReticleRole::interaction);
                        view->paint(p, view->drawContext());
                    }
        });
    if (!image)
        return fail(QStringLiteral("the scene's canvas is empty"));
    const QString out = args.value(QStringLiteral("out"));
    if (!image->save(out, "PNG"))
        return fail(QStringLiteral("cannot write %1").arg(out));
    print(out);
    return 0;
}

int annotateGesture(const Args& args) {
    if (!onlyOptions(args, {"scene", "item", "on", "drag", "nudge", "zoom", "scale", "snapping"}))
        return 1;
    bool ok = args.positional.size() == 1 && args.has(QStringLiteral("scene")) &&
              args.has(QStringLiteral("item")) && args.has(QStringLiteral("on")) &&
              (args.has(QStringLiteral("drag")) != args.has(QStringLiteral("nudge")));
    const auto scale = backingScaleArg(args, ok);
    const std::optional<ItemHit> part = itemHitFromName(args.value(QStringLiteral("on")));
    std::vector<QPointF> steps;
    for (const QString& step : args.value(QStringLiteral("drag")).split(u';', Qt::SkipEmptyParts)) {
        const auto p = pointArg(step);
        ok = ok && p;
        if (p)
            steps.push_back(*p);
    }
    double zoom = 1;
    if (args.has(QStringLiteral("zoom")))
        zoom = args.value(QStringLiteral("zoom")).toDouble(&ok);
    if (!ok || !part)
        return fail(QStringLiteral(
            "usage: annotate gesture --scene S --item ID --on "
            "body|corner:NAME|size|tail|tip|middle|source (--drag dx,dy[;…] | --nudge "
            "up|down|left|right) [--shift] [--ctrl] [--zoom z] [--scale s] [--snapping off]"));
    auto editor = loadScene(args.value(QStringLiteral("scene")));
    if (!editor)
        return fail(editor.error().message);
    EditorState& e = **editor;
    const qsizetype at = findItem(e, args.value(QStringLiteral("item")));
    if (at < 0)
        return fail(
            QStringLiteral("the scene has no item %1").arg(args.value(QStringLiteral("item"))));
    const ShapeAnnotation item = e.annotations.at(at);
    e.selectedAnnotationID = item.id;
    AnnotationItemView input = annotationItemView(e, item);
    input.canvasToViewScale = zoom;
    if (args.value(QStringLiteral("snapping")) == QLatin1String("off"))
        input.snappingEnabled = false;
    int undo = 0;
    QList<CanvasSnapLine> guides;
    input.onCommitAnnotationUndo = [&undo](const ShapeAnnotation&) { ++undo; };
    input.onActiveGuidesChange = [&guides](const QList<CanvasSnapLine>& g) { guides = g; };
    input.onSelect = [] {};
    std::unique_ptr<AnnotationItemController> view;
    if (part->part == ItemHit::Part::source)
        view = std::make_unique<LoupeSourceReticleView>(input, LoupeReticleRole::interaction, true);
    else
        view = makeItemController(input);
    const GestureModifiers modifiers{args.flag(QStringLiteral("shift")),
                                     args.flag(QStringLiteral("ctrl")), false};
    if (args.has(QStringLiteral("nudge"))) {
        auto* shape = dynamic_cast<EditableShapeAnnotationView*>(view.get());
        static const QStringList directions{"up", "down", "left", "right"};
        const qsizetype d = directions.indexOf(args.value(QStringLiteral("nudge")));
        if (!shape || d < 0)
            return fail(QStringLiteral("only shape items take a nudge up, down, left or right"));
        QCoreApplication::processEvents(); // the focus arrives one turn after the selection
        shape->nudge(static_cast<EditableShapeAnnotationView::NudgeDirection>(d), modifiers);
    } else {
        view->pressOn(*part);
        int n = 0;
        for (QPointF t : steps) {
            guides.clear();
            view->drag(t, modifiers);
            print(QStringLiteral("step %1 guides=%2").arg(++n).arg(guidesText(guides)));
        }
        view->release();
        print(QStringLiteral("end guides=%1").arg(guidesText(guides)));
    }
    print(itemText(e.annotations.at(e.indexOfAnnotation(item.id))) +
          QStringLiteral(" undo=%1").arg(undo));
    return 0;
}

int annotateHit(const Args& args) {
    if (!onlyOptions(args, {"scene", "at", "selected", "scale"}))
        return 1;
    bool ok = args.positional.size() == 1 && args.has(QStringLiteral("scene"));
    const auto point = pointArg(args.value(QStringLiteral("at")));
    const auto scale = backingScaleArg(args, ok);
    if (!ok || !point)
        return fail(
            QStringLiteral("usage: annotate hit --scene S --at x,y [--selected ID] [--scale s]"));
    auto editor = loadScene(args.value(QStringLiteral("scene")));
    if (!editor)
        return fail(editor.error().message);
    EditorState& e = **editor;
    if (!selectArg(args, e))
        return fail(
            QStringLiteral("the scene has no item %1").arg(args.value(QStringLiteral("selected"))));
    QList<ShapeAnnotation> items = inLayerOrder(e);
    std::reverse(items.begin(), items.end());
    int hits = 0;
    const auto report = [&](const ShapeAnnotation& item, const ItemHit& hit) {
        print(itemLabel(e, e.indexOfAnnotation(item.id)) + u' ' + itemHitName(hit));
        ++hits;
    };
    for (const ShapeAnnotation& item : items)
        if (item.shape == Tool::magnify)
            if (const auto hit = reticle(e, item, LoupeReticleRole::interaction)->hitTest(*point))
                report(item, *hit);
    for (const ShapeAnnotation& item : items)
        if (const auto hit = makeItemController(annotationItemView(e, item))->hitTest(*point))
            report(item, *hit);
    if (hits == 0)
        print(QStringLiteral("nothing"));
    return 0;
}

} // namespace sv::tool
