// svtool annotate measure-text | fit-text: the measuring and fitting of text boxes.
//
//   annotate measure-text TEXT --size N [--family F] [--bold] [--italic] [--outline]
//                         [--line-width w] [--max WxH] [--fake-bounds WxH] [--scale s]
//       the box WxH the text needs (--fake-bounds: a measurer that gives those bounds for every
//       text); the maximum defaults to 10000x10000
//   annotate fit-text --scene S --item N|ID [--shrink] [--fake-bounds WxH] [--scale s]
//       the item's frame x,y,w,h after a fit inside the scene's canvas (--shrink: as when editing
//       has ended, else as while editing) and the canvas size
// --scale is the display's backing scale. Runs on the offscreen platform with the installed fonts.
#include "AnnotateCommands.h"
#include "annotation/canvas/AnnotationCanvasMetrics.h"
#include "annotation/canvas/TextAnnotationPlacementMetrics.h"
#include "annotation/editor/SceneFile.h"

#include <QJsonObject>
#include <memory>

namespace sv::tool {
namespace {

using Metrics = TextAnnotationPlacementMetrics;

QString sizeText(QSizeF s) {
    return num2(s.width()) + u'x' + num2(s.height());
}

// The fixed-bounds measurer of --fake-bounds, else Qt's. False when the value is no size.
bool measurerArg(const Args& args, std::unique_ptr<TextMeasurer>& fake) {
    if (!args.has(QStringLiteral("fake-bounds")))
        return true;
    const auto bounds = sizeArg(args.value(QStringLiteral("fake-bounds")));
    if (bounds)
        fake = std::make_unique<FixedTextMeasurer>(*bounds);
    return bounds.has_value();
}

const TextMeasurer& measurerOf(const std::unique_ptr<TextMeasurer>& fake) {
    if (fake)
        return *fake;
    return QtTextMeasurer::shared();
}

} // namespace

int annotateMeasureText(const Args& args) {
    if (!onlyOptions(args, {"size", "family", "line-width", "max", "fake-bounds", "scale"}))
        return 1;
    bool ok = args.positional.size() == 2 && args.has(QStringLiteral("size"));
    const double size = args.value(QStringLiteral("size")).toDouble(&ok);
    ok = ok && args.positional.size() == 2;
    double lineWidth = 2;
    if (args.has(QStringLiteral("line-width"))) {
        bool good = false;
        lineWidth = args.value(QStringLiteral("line-width")).toDouble(&good);
        ok = ok && good;
    }
    QSizeF max(10000, 10000);
    if (args.has(QStringLiteral("max"))) {
        const auto m = sizeArg(args.value(QStringLiteral("max")));
        ok = ok && m;
        if (m)
            max = *m;
    }
    std::unique_ptr<TextMeasurer> fake;
    ok = measurerArg(args, fake) && ok;
    const auto scale = backingScaleArg(args, ok);
    if (!ok)
        return fail(QStringLiteral(
            "usage: annotate measure-text TEXT --size N [--family F] [--bold] [--italic] "
            "[--outline] [--line-width w] [--max WxH] [--fake-bounds WxH] [--scale s]"));
    const QSizeF box = Metrics::measureTextAnnotationSize(
        args.positional.at(1), args.value(QStringLiteral("family")),
        args.flag(QStringLiteral("bold")), args.flag(QStringLiteral("italic")), size, max.width(),
        max.height(), lineWidth, args.flag(QStringLiteral("outline")), measurerOf(fake));
    if (args.json) {
        const QFont font = Metrics::textAnnotationFont(args.value(QStringLiteral("family")), size,
                                                       args.flag(QStringLiteral("bold")),
                                                       args.flag(QStringLiteral("italic")));
        printJson(QJsonObject{{"width", box.width()},
                              {"height", box.height()},
                              {"font", font.family()},
                              {"pointSize", font.pointSizeF()}});
    } else {
        print(sizeText(box));
    }
    return 0;
}

int annotateFitText(const Args& args) {
    if (!onlyOptions(args, {"scene", "item", "fake-bounds", "scale"}))
        return 1;
    bool ok = args.positional.size() == 1 && args.has(QStringLiteral("scene")) &&
              args.has(QStringLiteral("item"));
    std::unique_ptr<TextMeasurer> fake;
    ok = measurerArg(args, fake) && ok;
    const auto scale = backingScaleArg(args, ok);
    if (!ok)
        return fail(QStringLiteral("usage: annotate fit-text --scene S --item N|ID [--shrink] "
                                   "[--fake-bounds WxH] [--scale s]"));
    auto editor = loadScene(args.value(QStringLiteral("scene")));
    if (!editor)
        return fail(editor.error().message);
    EditorState& e = **editor;
    const QString which = args.value(QStringLiteral("item"));
    bool isIndex = false;
    const qsizetype index = which.toLongLong(&isIndex);
    const qsizetype at = isIndex ? index : e.indexOfAnnotation(QUuid::fromString(which));
    if (at < 0 || at >= e.annotations.size())
        return fail(QStringLiteral("the scene has no item %1").arg(which));
    ShapeAnnotation& item = e.annotations[at];
    if (item.shape != Tool::text)
        return fail(QStringLiteral("item %1 is no text item").arg(which));
    Metrics::fitTextAnnotationFrame(item, args.flag(QStringLiteral("shrink")), e.originalImageSize,
                                    measurerOf(fake));
    const QRectF frame(item.origin, item.size);
    if (args.json)
        printJson(QJsonObject{{"x", frame.x()},
                              {"y", frame.y()},
                              {"width", frame.width()},
                              {"height", frame.height()},
                              {"canvas", sizeText(e.originalImageSize)}});
    else
        print(rectText(frame) + QStringLiteral(" canvas=") + sizeText(e.originalImageSize));
    return 0;
}

} // namespace sv::tool
