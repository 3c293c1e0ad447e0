// svtool annotate layers: how the editor lays a scene's items out on the canvas.
//
//   annotate layers --scene S [--scale s]
//       the four item layers and the spotlight dim, then every snap target and the canvas
//       guides; items are named by their text (every item carries one), or by their position
// --scale is the display's backing scale (stroke allowances grow with it).
#include "AnnotateCommands.h"
#include "annotation/canvas/AnnotationCanvasMetrics.h"
#include "annotation/editor/CanvasContent.h"
#include "annotation/editor/SceneFile.h"

#include <QJsonArray>
#include <QJsonObject>
#include <memory>

namespace sv::tool {
namespace {

QString label(const EditorState& e, const QUuid& id) {
    const qsizetype i = e.indexOfAnnotation(id);
    const ShapeAnnotation& a = e.annotations.at(i);
    const bool named = !a.textContent.isEmpty() && a.textContent != ShapeAnnotation{}.textContent;
    return named ? a.textContent : QString::number(i);
}

QStringList labels(const EditorState& e, const QList<ShapeAnnotation>& items) {
    QStringList out;
    for (const ShapeAnnotation& a : items)
        out << label(e, a.id);
    return out;
}

} // namespace

int annotateLayers(const Args& args) {
    if (!onlyOptions(args, {QStringLiteral("scene"), QStringLiteral("scale")}))
        return 1;
    bool ok = args.has(QStringLiteral("scene")) && args.positional.size() == 1;
    const auto scale = backingScaleArg(args, ok);
    if (!ok)
        return fail(QStringLiteral("usage: annotate layers --scene S [--scale s]"));
    auto editor = loadScene(args.value(QStringLiteral("scene")));
    if (!editor)
        return fail(editor.error().message);
    const EditorState& e = **editor;
    const CanvasLayers layers = canvasLayers(e.annotations, e.currentDrawing);
    const QList<AnnotationSnapTarget> targets = editorSnapTargets(e);
    const QList<CanvasSnapLine> guides = editorCanvasGuides(e);
    if (args.json) {
        const auto list = [&](const QList<ShapeAnnotation>& items) {
            return QJsonArray::fromStringList(labels(e, items));
        };
        QJsonArray t, g;
        for (const AnnotationSnapTarget& target : targets)
            t.append(QJsonObject{{"item", label(e, target.id)}, {"rect", rectText(target.rect)}});
        for (const CanvasSnapLine& guide : guides)
            g.append(QJsonObject{{"id", guide.id}, {"value", guide.value}});
        printJson(QJsonObject{{"below", list(layers.below)},
                              {"effects", list(layers.effectsAbove)},
                              {"dim", layers.dim},
                              {"others", list(layers.othersAbove)},
                              {"highlights", list(layers.highlights)},
                              {"snapTargets", t},
                              {"guides", g}});
        return 0;
    }
    print(QStringLiteral("below=%1 effects=%2 dim=%3 others=%4 highlights=%5")
              .arg(labels(e, layers.below).join(u','), labels(e, layers.effectsAbove).join(u','),
                   layers.dim ? QStringLiteral("1") : QStringLiteral("0"),
                   labels(e, layers.othersAbove).join(u','),
                   labels(e, layers.highlights).join(u',')));
    for (const AnnotationSnapTarget& target : targets)
        print(QStringLiteral("target %1 %2").arg(label(e, target.id), rectText(target.rect)));
    if (guides.isEmpty())
        print(QStringLiteral("guides none"));
    for (const CanvasSnapLine& guide : guides)
        print(QStringLiteral("guide %1=%2").arg(guide.id, num(guide.value)));
    return 0;
}

} // namespace sv::tool
