// svtool annotate save | drag-file | backdrop | sources | rebuild-test: the finished picture of a
// scene and what it is made of.
//
//   annotate save --scene S --out F.png [--dpi d]
//       the finished picture as the editor's Ctrl+S writes it (the screen's resolution unless --dpi)
//   annotate drag-file --scene S
//       writes the file a drag carries and prints its path
//   annotate backdrop TYPE --size WxH --out O [--wallpaper F] [--dark]
//       one backdrop; --wallpaper is the user's stored wallpaper, --dark reads the desktop's dark
//       picture
//   annotate sources --scene S
//       each effect item's source: its region, the items drawn below it, the picture's size
//   annotate rebuild-test --old S1 --new S2
//       rebuild=1 when going from the first scene's items to the second's may change a source
#include "AnnotateCommands.h"
#include "annotation/canvas/AnnotationCanvasMetrics.h"
#include "annotation/editor/EffectSources.h"
#include "annotation/editor/ExportRendering.h"
#include "annotation/editor/SceneFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

namespace sv::tool {
namespace {

QString label(const EditorState& e, const ShapeAnnotation& a) {
    const bool named = !a.textContent.isEmpty() && a.textContent != ShapeAnnotation{}.textContent;
    return named ? a.textContent : QString::number(e.indexOfAnnotation(a.id));
}

Result<std::unique_ptr<EditorState>> readyScene(const Args& args) {
    auto editor = loadScene(args.value(QStringLiteral("scene")));
    if (editor)
        (*editor)->viewHasLoaded = true;
    return editor;
}

std::optional<double> dpiArg(const Args& args, bool& ok) {
    if (!args.has(QStringLiteral("dpi")))
        return std::nullopt;
    bool parsed = false;
    const double dpi = args.value(QStringLiteral("dpi")).toDouble(&parsed);
    ok = ok && parsed && dpi > 0;
    return dpi;
}

} // namespace

int annotateSave(const Args& args) {
    if (!onlyOptions(args, {"scene", "out", "dpi"}))
        return 1;
    bool ok = args.positional.size() == 1 && args.has(QStringLiteral("scene")) &&
              args.has(QStringLiteral("out"));
    const std::optional<double> dpi = dpiArg(args, ok);
    if (!ok)
        return fail(QStringLiteral("usage: annotate save --scene S --out F.png [--dpi d]"));
    auto editor = readyScene(args);
    if (!editor)
        return fail(editor.error().message);
    const QString out = args.value(QStringLiteral("out"));
    if (Status s = saveAnnotatedImage(**editor, out, dpi.value_or(mainScreenDpi())); !s)
        return fail(s.error().message);
    print(out);
    return 0;
}

int annotateDragFile(const Args& args) {
    if (!onlyOptions(args, {"scene", "dpi"}))
        return 1;
    bool ok = args.positional.size() == 1 && args.has(QStringLiteral("scene"));
    const std::optional<double> dpi = dpiArg(args, ok);
    if (!ok)
        return fail(QStringLiteral("usage: annotate drag-file --scene S [--dpi d]"));
    auto editor = readyScene(args);
    if (!editor)
        return fail(editor.error().message);
    const Result<QString> path = writeDragFile(**editor, dpi.value_or(mainScreenDpi()));
    if (!path)
        return fail(path.error().message);
    print(*path);
    return 0;
}

int annotateBackdrop(const Args& args) {
    if (!onlyOptions(args, {"size", "out", "wallpaper", "scale"}))
        return 1;
    const std::optional<GradientType> type = args.positional.size() == 2
                                                 ? fromRawValue<GradientType>(args.positional.at(1))
                                                 : std::nullopt;
    const std::optional<QSizeF> size = sizeArg(args.value(QStringLiteral("size")));
    bool ok = type && size && args.has(QStringLiteral("out"));
    double scale = 1;
    if (args.has(QStringLiteral("scale")))
        scale = args.value(QStringLiteral("scale")).toDouble(&ok);
    if (!ok)
        return fail(QStringLiteral("usage: annotate backdrop TYPE --size WxH --out O "
                                   "[--wallpaper F] [--dark] [--scale s] (TYPE: a backdrop name)"));
    const bool dark = args.flag(QStringLiteral("dark"));
    BackdropEnvironment env;
    env.customColorHex = QString();
    env.customWallpaperPath = args.value(QStringLiteral("wallpaper"));
    env.desktopPicturePath = [dark] { return gnomeDesktopPicturePath(dark); };
    env.scale = scale;
    const std::optional<QImage> image =
        AnnotationCanvasMetrics::renderToImage(size->width(), size->height(), [&](QPainter& p) {
            paintBackdrop(p, QRectF(QPointF(0, 0), *size), *type, env);
        });
    if (!image)
        return fail(QStringLiteral("the size %1 is empty").arg(args.value(QStringLiteral("size"))));
    const QString out = args.value(QStringLiteral("out"));
    if (!image->save(out))
        return fail(QStringLiteral("cannot write %1").arg(out));
    print(out);
    return 0;
}

int annotateSources(const Args& args) {
    if (!onlyOptions(args, {"scene"}))
        return 1;
    if (args.positional.size() != 1 || !args.has(QStringLiteral("scene")))
        return fail(QStringLiteral("usage: annotate sources --scene S"));
    auto editor = readyScene(args);
    if (!editor)
        return fail(editor.error().message);
    EditorState& e = **editor;
    e.rebuildEffectSourceCache();
    int shown = 0;
    QStringList below;
    for (const ShapeAnnotation& a : e.annotations) {
        if (a.isHidden)
            continue;
        if (!toolUsesEffectSource(a.shape)) {
            below << label(e, a);
            continue;
        }
        const auto source = e.effectSourceCache.constFind(a.id);
        const QString size =
            source == e.effectSourceCache.constEnd()
                ? QStringLiteral("none")
                : QStringLiteral("%1x%2").arg(source->width()).arg(source->height());
        print(QStringLiteral("%1 %2 region=%3 below=%4 source=%5")
                  .arg(label(e, a), rawValue(a.shape),
                       rectText(QRectF(a.origin, a.size).normalized()),
                       below.isEmpty() ? QStringLiteral("none") : below.join(u','), size));
        ++shown;
    }
    if (shown == 0)
        print(QStringLiteral("no effect items"));
    return 0;
}

int annotateRebuildTest(const Args& args) {
    if (!onlyOptions(args, {"old", "new"}))
        return 1;
    if (args.positional.size() != 1 || !args.has(QStringLiteral("old")) ||
        !args.has(QStringLiteral("new")))
        return fail(QStringLiteral("usage: annotate rebuild-test --old S1 --new S2"));
    auto before = loadScene(args.value(QStringLiteral("old")));
    if (!before)
        return fail(before.error().message);
    auto after = loadScene(args.value(QStringLiteral("new")));
    if (!after)
        return fail(after.error().message);
    const bool rebuild = effectSourcesNeedRebuild((*before)->annotations, (*after)->annotations);
    print(QStringLiteral("rebuild=%1").arg(rebuild ? 1 : 0));
    return 0;
}

QStringList effectSourceLines(const EditorState& e) {
    QStringList lines;
    for (qsizetype i = 0; i < e.annotations.size(); ++i) {
        const auto source = e.effectSourceCache.constFind(e.annotations.at(i).id);
        if (source != e.effectSourceCache.constEnd())
            lines << QStringLiteral("source %1 %2x%3")
                         .arg(i)
                         .arg(source->width())
                         .arg(source->height());
    }
    return lines;
}

} // namespace sv::tool
