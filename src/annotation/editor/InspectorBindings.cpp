#include "annotation/editor/InspectorBindings.h"

#include "annotation/editor/CanvasContent.h"
#include "annotation/items/ItemPainting.h"
#include "annotation/model/SettingsKeys.h"
#include "annotation/model/ToolDefaults.h"
#include "platform/UserDefaults.h"

#include <initializer_list>

namespace sv::inspector {

namespace {

template <typename T> using Store = void (*)(EditorState&, const T&);

// The binding rule: the selected item's field and the default when the selected item is of one
// of `kinds` (none named: every kind), else the default alone. `store` runs after every write on
// the item's path, and on the default's too when `storeAlways`.
template <typename T>
Binding<T> fieldBinding(EditorState& e, std::initializer_list<Tool> kinds,
                        T ShapeAnnotation::*field, T EditorState::*fallback,
                        Store<T> store = nullptr, bool storeAlways = false) {
    EditorState* editor = &e;
    std::optional<Binding<ShapeAnnotation>> selected = selectedAnnotationBinding(e);
    bool fits = false;
    if (selected) {
        const Tool kind = selected->get().shape;
        fits = kinds.size() == 0;
        for (Tool k : kinds)
            fits = fits || k == kind;
    }
    if (!fits) {
        return {[editor, fallback] { return editor->*fallback; },
                [editor, fallback, store, storeAlways](const T& v) {
                    editor->*fallback = v;
                    if (store && storeAlways)
                        store(*editor, v);
                }};
    }
    Binding<ShapeAnnotation> item = *selected;
    return {[item, field] { return item.get().*field; },
            [editor, item, field, fallback, store](const T& v) {
                ShapeAnnotation a = item.get();
                a.*field = v;
                item.set(a);
                editor->*fallback = v;
                if (store)
                    store(*editor, v);
            }};
}

void storeTextBlock(EditorState& e) {
    TextToolDefaults block;
    block.fontFamily = e.defaultFontFamily; // the system font is stored as the empty name
    block.fontSize = e.defaultTextSize;
    block.bold = e.defaultFontBold;
    block.italic = e.defaultFontItalic;
    block.alignment = e.defaultTextAlignment;
    saveTextToolDefaults(e.defaults(), block);
}
template <typename T> void textBlock(EditorState& e, const T&) {
    storeTextBlock(e);
}

void storeMagnification(EditorState& e, const double& v) {
    e.defaults().setDouble(SettingsKeys::lastMagnification, v);
}
void storeMarkerColor(EditorState& e, const Rgba& v) {
    stored::setColor(e.defaults(), SettingsKeys::markerColor, v);
}
void storeUnderline(EditorState& e, const bool& v) {
    e.defaults().setBool(SettingsKeys::textFontUnderline, v);
}
void storeVerticalAlignment(EditorState& e, const TextVerticalAlignment& v) {
    e.defaults().setString(SettingsKeys::textVerticalAlignment, rawValue(v));
}
void storeTextBackground(EditorState& e, const bool& v) {
    e.defaults().setBool(SettingsKeys::textBackgroundEnabled, v);
}
void storeTextBackgroundColor(EditorState& e, const Rgba& v) {
    stored::setColor(e.defaults(), SettingsKeys::textBackgroundColor, v);
}
void storeImageOpacity(EditorState& e, const double& v) {
    e.defaults().setDouble(SettingsKeys::imageOpacity, v);
}
void storeImageClipShape(EditorState& e, const ImageClipShape& v) {
    e.defaults().setString(SettingsKeys::imageClipShape, rawValue(v));
}
void storeHighlightShape(EditorState& e, const ImageClipShape& v) {
    e.defaults().setString(SettingsKeys::highlightShape, rawValue(v));
}

} // namespace

Binding<double> lineWidthBinding(EditorState& e) {
    return fieldBinding(e, {}, &ShapeAnnotation::lineWidth, &EditorState::defaultLineWidth);
}
Binding<double> shadowBinding(EditorState& e) {
    return fieldBinding(e, {}, &ShapeAnnotation::shadow, &EditorState::defaultShadow);
}
Binding<bool> whiteOutlineBinding(EditorState& e) {
    return fieldBinding(e, {}, &ShapeAnnotation::hasBorder, &EditorState::defaultHasBorder);
}
Binding<Rgba> annotationColorBinding(EditorState& e) {
    return fieldBinding(e, {}, &ShapeAnnotation::borderColor, &EditorState::defaultBorderColor);
}
Binding<bool> fillEnabledBinding(EditorState& e) {
    return fieldBinding(e, {}, &ShapeAnnotation::fillEnabled, &EditorState::defaultFillEnabled);
}
Binding<Rgba> fillColorBinding(EditorState& e) {
    return fieldBinding(e, {}, &ShapeAnnotation::fillColor, &EditorState::defaultFillColor);
}
Binding<double> pixelationBinding(EditorState& e) {
    return fieldBinding(e, {}, &ShapeAnnotation::pixelation, &EditorState::defaultPixelation);
}
Binding<double> magnificationBinding(EditorState& e) {
    return fieldBinding(e, {}, &ShapeAnnotation::magnification, &EditorState::defaultMagnification,
                        &storeMagnification, true);
}
Binding<QString> stampBinding(EditorState& e) {
    return fieldBinding(e, {}, &ShapeAnnotation::stamp, &EditorState::defaultStamp);
}
Binding<Rgba> markerColorBinding(EditorState& e) {
    return fieldBinding(e, {Tool::marker}, &ShapeAnnotation::borderColor,
                        &EditorState::defaultMarkerColor, &storeMarkerColor, true);
}
Binding<Rgba> enumerationFillColorBinding(EditorState& e) {
    return fieldBinding(e, {Tool::enumeration}, &ShapeAnnotation::fillColor,
                        &EditorState::defaultEnumerationFillColor);
}
Binding<bool> rectangleCrossBinding(EditorState& e) {
    return fieldBinding(e, {Tool::rectangle}, &ShapeAnnotation::showsRectangleCross,
                        &EditorState::defaultShowsRectangleCross);
}
Binding<ArrowheadStyle> tailArrowheadBinding(EditorState& e) {
    return fieldBinding(e, {Tool::arrow}, &ShapeAnnotation::tailArrowhead,
                        &EditorState::defaultTailArrowhead);
}

Binding<ArrowheadStyle> tipArrowheadBinding(EditorState& e) {
    EditorState* editor = &e;
    std::optional<Binding<ShapeAnnotation>> selected = selectedAnnotationBinding(e);
    if (!selected || selected->get().shape != Tool::arrow)
        return Binding<ArrowheadStyle>::of(e.defaultTipArrowhead);
    Binding<ShapeAnnotation> item = *selected;
    return {[item] { return item.get().tipArrowhead; },
            [editor, item](const ArrowheadStyle& v) {
                const bool head = v != ArrowheadStyle::none;
                ShapeAnnotation a = item.get();
                a.tipArrowhead = v;
                item.set(a);
                a = item.get();
                a.showsArrowhead = head;
                item.set(a);
                editor->defaultTipArrowhead = v;
                editor->defaultShowsArrowhead = head;
            }};
}

Binding<QString> fontFamilyBinding(EditorState& e) {
    return fieldBinding(e, {Tool::text}, &ShapeAnnotation::fontFamily,
                        &EditorState::defaultFontFamily, &textBlock<QString>);
}
Binding<double> fontSizeBinding(EditorState& e) {
    return fieldBinding(e, {Tool::text}, &ShapeAnnotation::textSize, &EditorState::defaultTextSize,
                        &textBlock<double>);
}
Binding<bool> fontBoldBinding(EditorState& e) {
    return fieldBinding(e, {Tool::text}, &ShapeAnnotation::fontBold, &EditorState::defaultFontBold,
                        &textBlock<bool>);
}
Binding<bool> fontItalicBinding(EditorState& e) {
    return fieldBinding(e, {Tool::text}, &ShapeAnnotation::fontItalic,
                        &EditorState::defaultFontItalic, &textBlock<bool>);
}
Binding<TextAlignment> textAlignmentBinding(EditorState& e) {
    return fieldBinding(e, {Tool::text}, &ShapeAnnotation::textAlignment,
                        &EditorState::defaultTextAlignment, &textBlock<TextAlignment>);
}
Binding<bool> fontUnderlineBinding(EditorState& e) {
    return fieldBinding(e, {Tool::text}, &ShapeAnnotation::fontUnderline,
                        &EditorState::defaultFontUnderline, &storeUnderline);
}
Binding<TextVerticalAlignment> textVerticalAlignmentBinding(EditorState& e) {
    return fieldBinding(e, {Tool::text}, &ShapeAnnotation::textVerticalAlignment,
                        &EditorState::defaultTextVerticalAlignment, &storeVerticalAlignment);
}
Binding<bool> textBackgroundEnabledBinding(EditorState& e) {
    return fieldBinding(e, {Tool::text}, &ShapeAnnotation::textBackgroundEnabled,
                        &EditorState::defaultTextBackgroundEnabled, &storeTextBackground);
}
Binding<Rgba> textBackgroundColorBinding(EditorState& e) {
    return fieldBinding(e, {Tool::text}, &ShapeAnnotation::textBackgroundColor,
                        &EditorState::defaultTextBackgroundColor, &storeTextBackgroundColor);
}
Binding<double> imageOpacityBinding(EditorState& e) {
    return fieldBinding(e, {Tool::image}, &ShapeAnnotation::opacity,
                        &EditorState::defaultImageOpacity, &storeImageOpacity);
}
Binding<ImageClipShape> imageClipShapeBinding(EditorState& e) {
    return fieldBinding(e, {Tool::image}, &ShapeAnnotation::imageClipShape,
                        &EditorState::defaultImageClipShape, &storeImageClipShape);
}
Binding<ImageClipShape> highlightShapeBinding(EditorState& e) {
    return fieldBinding(e, {Tool::highlight}, &ShapeAnnotation::highlightShape,
                        &EditorState::defaultHighlightShape, &storeHighlightShape);
}

Binding<double> shadowPresetBinding(EditorState& e) {
    Binding<double> shadow = shadowBinding(e);
    return {[shadow] { return shadowRadiusForValue(shadow.get()); },
            [shadow](const double& v) { shadow.set(v); }};
}

} // namespace sv::inspector
