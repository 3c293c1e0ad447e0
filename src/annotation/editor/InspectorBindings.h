#pragma once

// The two-way bindings of the inspector's controls. Each edits the selected item when one of a
// kind the control applies to is selected, and then the matching default as well (so the last
// value chosen becomes the default of the next item); with no fitting selection it edits only the
// default. Some setters also store their own user-defaults key. The kind is tested when the
// binding is made (each time the inspector is laid out); the value is read anew at each read, and
// the item is looked up by id at every read and write (a write to an item that has gone is
// dropped). No binding clamps its value or records an undo entry. Main thread only.

#include "annotation/editor/EditorState.h"
#include "annotation/model/Binding.h"

namespace sv::inspector {

// Every kind of item.
Binding<double> lineWidthBinding(EditorState& e);
Binding<double> shadowBinding(EditorState& e);
Binding<bool> whiteOutlineBinding(EditorState& e);
Binding<Rgba> annotationColorBinding(EditorState& e);
Binding<bool> fillEnabledBinding(EditorState& e);
Binding<Rgba> fillColorBinding(EditorState& e);
Binding<double> pixelationBinding(EditorState& e);
Binding<double> magnificationBinding(EditorState& e); // stores annotation2_lastMagnification
Binding<QString> stampBinding(EditorState& e);

// Markers only; stores annotation2_markerColor on both paths.
Binding<Rgba> markerColorBinding(EditorState& e);
Binding<Rgba> enumerationFillColorBinding(EditorState& e);
Binding<bool> rectangleCrossBinding(EditorState& e);
Binding<ArrowheadStyle> tailArrowheadBinding(EditorState& e);
// Also sets showsArrowhead (and its default) to whether the tip has a head.
Binding<ArrowheadStyle> tipArrowheadBinding(EditorState& e);

// Text items. Family, size, bold, italic and alignment store the five text-tool keys when they
// edit a text item; underline, vertical alignment and the background store keys of their own.
Binding<QString> fontFamilyBinding(EditorState& e);
Binding<double> fontSizeBinding(EditorState& e);
Binding<bool> fontBoldBinding(EditorState& e);
Binding<bool> fontItalicBinding(EditorState& e);
Binding<TextAlignment> textAlignmentBinding(EditorState& e);
Binding<bool> fontUnderlineBinding(EditorState& e);
Binding<TextVerticalAlignment> textVerticalAlignmentBinding(EditorState& e);
Binding<bool> textBackgroundEnabledBinding(EditorState& e);
Binding<Rgba> textBackgroundColorBinding(EditorState& e);

// Image items and highlights.
Binding<double> imageOpacityBinding(EditorState& e);
Binding<ImageClipShape> imageClipShapeBinding(EditorState& e);
Binding<ImageClipShape> highlightShapeBinding(EditorState& e);

// The shadow picker's three values and the binding that shows a stored value on the nearest
// (below 1.5: none, below 6.5: small, else large); a pick writes the value exactly.
inline constexpr double kShadowPresets[3] = {0, 3, 10};
Binding<double> shadowPresetBinding(EditorState& e);

} // namespace sv::inspector
