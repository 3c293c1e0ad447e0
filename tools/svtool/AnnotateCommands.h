#pragma once

// svtool annotate …: the annotation editor's model and state from a shell.

#include "Command.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <memory>
#include <optional>
#include <vector>

namespace sv {
class ScopedBackingScale;
class EditorState;
} // namespace sv

namespace sv::tool {

// Shared by the annotate verbs.
// The shortest text that reads back as `v`.
QString num(double v);
// `v` rounded to two decimals, without trailing zeros ("-0" prints as "0").
QString num2(double v);
// Exactly `count` numbers separated by commas (or, with `separator`, by that character).
std::optional<std::vector<double>> numbers(const QString& text, int count, QChar separator = u',');
std::optional<QPointF> pointArg(const QString& text); // x,y
std::optional<QSizeF> sizeArg(const QString& text);   // WxH
std::optional<QRectF> rectArg(const QString& text);   // x,y,w,h
// "x,y" and "x,y,w,h" with num2.
QString pointText(QPointF p);
QString rectText(const QRectF& r);
// Pins the display's backing scale to --scale while the result lives (nothing without the
// option); `ok` becomes false when the value is no number.
std::unique_ptr<ScopedBackingScale> backingScaleArg(const Args& args, bool& ok);
// False (after an error line) when an option outside `allowed` was given.
bool onlyOptions(const Args& args, const QStringList& allowed);

// annotate undo --scene S --script F
int annotateUndo(const Args& args);
// annotate crop --scene S --rect x,y,w,h [--then reset]
int annotateCrop(const Args& args);
// annotate metrics | crop-rect | crop-drag | arrow (AnnotateGeometryCommands.cpp)
int annotateMetrics(const Args& args);
int annotateCropRect(const Args& args);
int annotateCropDrag(const Args& args);
int annotateArrow(const Args& args);
// annotate snap move|point (AnnotateSnapCommands.cpp)
int annotateSnap(const Args& args);
// annotate layers (AnnotateLayerCommands.cpp)
int annotateLayers(const Args& args);
// annotate measure-text | fit-text (AnnotateTextCommands.cpp)
int annotateMeasureText(const Args& args);
int annotateFitText(const Args& args);
// annotate render | gesture | hit (AnnotateItemCommands.cpp)
int annotateRender(const Args& args);
int annotateGesture(const Args& args);
int annotateHit(const Args& args);
// annotate save | drag-file | backdrop | sources | rebuild-test (AnnotateExportCommands.cpp)
int annotateSave(const Args& args);
int annotateDragFile(const Args& args);
int annotateBackdrop(const Args& args);
int annotateSources(const Args& args);
int annotateRebuildTest(const Args& args);
// annotate legacy --image I --script F [--out O] (AnnotateLegacyCommands.cpp)
int annotateLegacy(const Args& args);
// annotate vm (AnnotateViewModelCommands.cpp)
int annotateViewModel(const Args& args);
// "source N WxH" for each item with an effect source, in list order.
QStringList effectSourceLines(const EditorState& e);
// annotate redact | rule-preview (AnnotateRedactCommands.cpp)
int annotateRedact(const Args& args);
int annotateRulePreview(const Args& args);

} // namespace sv::tool
