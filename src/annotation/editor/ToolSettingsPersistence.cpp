// Writing the editor's tool defaults back to the user defaults. The blur and pixelate tools share
// one default, so both of their keys always hold the same number.
#include "annotation/editor/EditorState.h"
#include "annotation/model/SettingsKeys.h"
#include "annotation/model/ToolDefaults.h"
#include "platform/UserDefaults.h"

namespace sv {

static ShapeToolDefaults shapeToolDefaults(const EditorState& e, bool showsArrowhead) {
    ShapeToolDefaults v;
    v.lineWidth = e.defaultLineWidth;
    v.color = e.defaultBorderColor;
    v.fillColor = e.defaultFillColor;
    v.fill = e.defaultFillEnabled;
    v.blur = e.defaultPixelation;
    v.pixelation = e.defaultPixelation;
    v.stamp = e.defaultStamp;
    v.shadow = e.defaultShadow;
    v.hasBorder = e.defaultHasBorder;
    v.showsArrowhead = showsArrowhead;
    v.showsRectangleCross = e.defaultShowsRectangleCross;
    return v;
}

void EditorState::persistShapeToolDefaults() {
    saveShapeToolDefaults(defaults(), shapeToolDefaults(*this, defaultShowsArrowhead));
}

void EditorState::saveToolSettings() {
    defaults().setString(SettingsKeys::tailArrowhead, rawValue(defaultTailArrowhead));
    defaults().setString(SettingsKeys::tipArrowhead, rawValue(defaultTipArrowhead));
    saveShapeToolDefaults(defaults(),
                          shapeToolDefaults(*this, defaultTipArrowhead != ArrowheadStyle::none));
}

void EditorState::resetEnumerationNumber() {
    enumerationNextNumber = 1;
    saveEnumerationFillColor(defaults(), defaultEnumerationFillColor);
}

} // namespace sv
