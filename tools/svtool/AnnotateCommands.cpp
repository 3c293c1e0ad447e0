// svtool annotate defaults | colour | undo | crop: the annotation editor without its window.
//
//   annotate defaults [--json]        the state a new editor starts with from the user defaults
//   annotate colour STRING…           each colour string as the editor reads it ("none": no colour)
//   annotate colour --rgba r,g,b,a    the colour string the editor writes for those components
#include "AnnotateCommands.h"

#include "annotation/canvas/ColorString.h"
#include "annotation/editor/EditorState.h"

#include <QJsonObject>
#include <QStringList>

namespace sv::tool {
namespace {

QString colourText(const Rgba& c) {
    return hexStringFromColor(c).value_or(QStringLiteral("none"));
}

QJsonObject newEditorState() {
    const EditorState e(QImage(), {}, QString(), false);
    const auto raw = [](auto v) { return QJsonValue(rawValue(v)); };
    return QJsonObject{
        {QStringLiteral("selectedTool"), raw(e.selectedTool)},
        {QStringLiteral("selectedZoomOption"), raw(e.selectedZoomOption)},
        {QStringLiteral("zoomScale"), e.zoomScale},
        {QStringLiteral("cropAspectPresetID"), e.cropAspectPresetID},
        {QStringLiteral("cropLockMode"), raw(e.cropLockMode)},
        {QStringLiteral("defaultLineWidth"), e.defaultLineWidth},
        {QStringLiteral("defaultPixelation"), e.defaultPixelation},
        {QStringLiteral("defaultMagnification"), e.defaultMagnification},
        {QStringLiteral("defaultText"), e.defaultText},
        {QStringLiteral("defaultBorderColor"), colourText(e.defaultBorderColor)},
        {QStringLiteral("defaultMarkerColor"), colourText(e.defaultMarkerColor)},
        {QStringLiteral("defaultEnumerationFillColor"), colourText(e.defaultEnumerationFillColor)},
        {QStringLiteral("enumerationNextNumber"), e.enumerationNextNumber},
        {QStringLiteral("defaultTextSize"), e.defaultTextSize},
        {QStringLiteral("defaultFontFamily"), e.defaultFontFamily},
        {QStringLiteral("defaultFontBold"), e.defaultFontBold},
        {QStringLiteral("defaultFontItalic"), e.defaultFontItalic},
        {QStringLiteral("defaultFontUnderline"), e.defaultFontUnderline},
        {QStringLiteral("defaultTextAlignment"), raw(e.defaultTextAlignment)},
        {QStringLiteral("defaultTextVerticalAlignment"), raw(e.defaultTextVerticalAlignment)},
        {QStringLiteral("defaultTextBackgroundEnabled"), e.defaultTextBackgroundEnabled},
        {QStringLiteral("defaultTextBackgroundColor"), colourText(e.defaultTextBackgroundColor)},
        {QStringLiteral("defaultHighlightShape"), raw(e.defaultHighlightShape)},
        {QStringLiteral("highlightDim"), e.highlightDim()},
        {QStringLiteral("defaultImageOpacity"), e.defaultImageOpacity},
        {QStringLiteral("defaultImageClipShape"), raw(e.defaultImageClipShape)},
        {QStringLiteral("defaultFillEnabled"), e.defaultFillEnabled},
        {QStringLiteral("defaultFillColor"), colourText(e.defaultFillColor)},
        {QStringLiteral("defaultStamp"), e.defaultStamp},
        {QStringLiteral("defaultShadow"), e.defaultShadow},
        {QStringLiteral("defaultHasBorder"), e.defaultHasBorder},
        {QStringLiteral("defaultShowsArrowhead"), e.defaultShowsArrowhead},
        {QStringLiteral("defaultTailArrowhead"), raw(e.defaultTailArrowhead)},
        {QStringLiteral("defaultTipArrowhead"), raw(e.defaultTipArrowhead)},
        {QStringLiteral("defaultShowsRectangleCross"), e.defaultShowsRectangleCross},
        {QStringLiteral("selectedBackground"), QJsonValue::Null},
        {QStringLiteral("backgroundPadding"), e.backgroundPadding},
        {QStringLiteral("backgroundCornerRadius"), e.backgroundCornerRadius},
        {QStringLiteral("backgroundInnerCornerRadius"), e.backgroundInnerCornerRadius},
        {QStringLiteral("customBackgroundColor"), colourText(e.customBackgroundColor)},
        {QStringLiteral("introVisible"), e.introVisible()},
        {QStringLiteral("snappingEnabled"), e.snappingEnabled()},
        {QStringLiteral("savedBackgroundPadding"), e.savedBackgroundPadding()},
        {QStringLiteral("savedBackgroundRadius"), e.savedBackgroundRadius()},
        {QStringLiteral("savedBackgroundInnerRadius"), e.savedBackgroundInnerRadius()},
        {QStringLiteral("lastBackground"), e.lastBackground()},
    };
}

int defaultsVerb(const Args& args) {
    if (args.positional.size() != 1 || !args.ordered.isEmpty())
        return fail(QStringLiteral("usage: annotate defaults [--json]"));
    const QJsonObject state = newEditorState();
    if (args.json) {
        printJson(state);
        return 0;
    }
    for (auto it = state.constBegin(); it != state.constEnd(); ++it) {
        const QJsonValue v = it.value();
        const QString text = v.isString() ? v.toString()
                             : v.isBool() ? QString::fromLatin1(v.toBool() ? "true" : "false")
                             : v.isNull() ? QStringLiteral("none")
                                          : QString::number(v.toDouble());
        print(it.key() + u'=' + text);
    }
    return 0;
}

int colourVerb(const Args& args) {
    const QStringList strings = args.positional.mid(1);
    if (args.has(QStringLiteral("rgba"))) {
        if (!strings.isEmpty() || args.ordered.size() != 1)
            return fail(QStringLiteral("usage: annotate colour --rgba r,g,b,a"));
        const QStringList parts = args.value(QStringLiteral("rgba")).split(u',');
        double c[4] = {};
        bool ok = parts.size() == 4;
        for (int i = 0; ok && i < 4; ++i)
            c[i] = parts.at(i).trimmed().toDouble(&ok);
        if (!ok)
            return fail(QStringLiteral("--rgba needs four numbers separated by commas"));
        print(colourText(Rgba{c[0], c[1], c[2], c[3]}));
        return 0;
    }
    if (strings.isEmpty() || !args.ordered.isEmpty())
        return fail(QStringLiteral("usage: annotate colour STRING… | --rgba r,g,b,a"));
    QStringList out;
    for (const QString& s : strings) {
        const std::optional<Rgba> c = colorFromHexString(s);
        out << (c ? colourText(*c) : QStringLiteral("none"));
    }
    print(out.join(u' '));
    return 0;
}

int annotate(const Args& args) {
    const QString verb = args.positional.value(0);
    if (verb == QLatin1String("defaults"))
        return defaultsVerb(args);
    if (verb == QLatin1String("colour") || verb == QLatin1String("color"))
        return colourVerb(args);
    if (verb == QLatin1String("undo"))
        return annotateUndo(args);
    if (verb == QLatin1String("crop"))
        return annotateCrop(args);
    if (verb == QLatin1String("metrics"))
        return annotateMetrics(args);
    if (verb == QLatin1String("crop-rect"))
        return annotateCropRect(args);
    if (verb == QLatin1String("crop-drag"))
        return annotateCropDrag(args);
    if (verb == QLatin1String("arrow"))
        return annotateArrow(args);
    if (verb == QLatin1String("snap"))
        return annotateSnap(args);
    if (verb == QLatin1String("layers"))
        return annotateLayers(args);
    if (verb == QLatin1String("measure-text"))
        return annotateMeasureText(args);
    if (verb == QLatin1String("fit-text"))
        return annotateFitText(args);
    if (verb == QLatin1String("render"))
        return annotateRender(args);
    if (verb == QLatin1String("gesture"))
        return annotateGesture(args);
    if (verb == QLatin1String("hit"))
        return annotateHit(args);
    if (verb == QLatin1String("save"))
        return annotateSave(args);
    if (verb == QLatin1String("drag-file"))
        return annotateDragFile(args);
    if (verb == QLatin1String("backdrop"))
        return annotateBackdrop(args);
    if (verb == QLatin1String("sources"))
        return annotateSources(args);
    if (verb == QLatin1String("rebuild-test"))
        return annotateRebuildTest(args);
    if (verb == QLatin1String("redact"))
        return annotateRedact(args);
    if (verb == QLatin1String("rule-preview"))
        return annotateRulePreview(args);
    if (verb == QLatin1String("legacy"))
        return annotateLegacy(args);
    if (verb == QLatin1String("vm"))
        return annotateViewModel(args);
    return fail(QStringLiteral("usage: annotate defaults [--json] | colour STRING… | colour --rgba "
                               "r,g,b,a | undo --scene S --script F | crop --scene S --rect "
                               "x,y,w,h [--then reset] | metrics | crop-rect | crop-drag | "
                               "arrow (see svtool help)"));
}

} // namespace

SV_TOOL_COMMAND(
    QStringLiteral("annotate"),
    QStringLiteral(
        "annotate defaults [--json] | colour STRING… | colour --rgba r,g,b,a "
        "| undo --scene S --script F [--json] | crop --scene S --rect "
        "x,y,w,h [--then reset] [--json] | metrics [--scale s] | crop-rect "
        "free|aspect --anchor x,y --moving x,y --canvas WxH [--ratio r] | crop-drag "
        "--rect x,y,w,h --canvas WxH --lock none|aspect:r|size:w,h --on "
        "move|corner:NAME|edge:NAME --drag dx,dy[;…] [--scale zoom] [--png OUT] | arrow --tail "
        "x,y --tip x,y [--along a] [--perp p] [--line-width w] [--tail-head S] "
        "[--tip-head S] [--scale s] | snap move|point --target x,y,w,h… [--guide ID=v…] "
        "--canvas WxH [--scale zoom] (--size w,h --origins x,y… | --points x,y…) | "
        "layers --scene S [--scale s] | measure-text TEXT --size N [--family F] "
        "[--max WxH] [--fake-bounds WxH] [--scale s] | fit-text --scene S --item N "
        "[--shrink] | render --scene S --out O.png|O.jpg [--image I] [--canvas] [--selected ID] "
        "[--scale s] [--dpi d] [--realtime 0|1] | vm --scene S --script F [--window WxH] "
        "[--scale s] [--out U.png] | gesture --scene S --item ID --on PART (--drag "
        "dx,dy[;…] | --nudge DIR) "
        "[--shift] [--ctrl] [--zoom z] [--snapping off] | hit --scene S --at x,y "
        "| save --scene S --out F.png [--dpi d] | drag-file --scene S | backdrop TYPE --size "
        "WxH --out O [--wallpaper F] [--dark] | sources --scene S | rebuild-test --old S1 --new "
        "S2 | redact IMAGE [--options F] [--rules F] [--explain] [--recognizer NAME] "
        "[--apply blur|pixelate --out O.png] | rule-preview PATTERN --sample TEXT "
        "| legacy --image I --script F [--out O]: "
        "the annotation editor's state, colour strings, "
        "undo history and crop on a scene file, and the canvas geometry"),
    {QStringLiteral("disabled"), QStringLiteral("shrink"), QStringLiteral("bold"),
     QStringLiteral("italic"), QStringLiteral("outline"), QStringLiteral("shift"),
     QStringLiteral("ctrl"), QStringLiteral("dark"), QStringLiteral("sources"),
     QStringLiteral("explain")},
    annotate, false,
    // Verbs that measure text or read the screens need the offscreen platform.
    {QStringLiteral("metrics"), QStringLiteral("measure-text"), QStringLiteral("fit-text"),
     QStringLiteral("crop-drag"), QStringLiteral("render"), QStringLiteral("gesture"),
     QStringLiteral("hit"), QStringLiteral("save"), QStringLiteral("drag-file"),
     QStringLiteral("backdrop"), QStringLiteral("sources"), QStringLiteral("undo"),
     QStringLiteral("legacy"), QStringLiteral("vm")},
    {{QStringLiteral("render"), {QStringLiteral("canvas")}}});

} // namespace sv::tool
