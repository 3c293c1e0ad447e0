#pragma once

// The effect sources: blur, pixelate and magnify items filter the picture as it looks beneath
// them, the image with the visible ordinary items below them drawn in. The editor keeps one
// picture per effect item in effectSourceCache, rebuilds it when a change of the items may have
// changed one of them, and at most once per 0.1 s while the user edits. Main thread only.

#include "annotation/canvas/EffectCacheRebuildThrottle.h"
#include "annotation/model/Enumerations.h"
#include "annotation/model/ShapeAnnotation.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QRegion>
#include <QSizeF>
#include <QUuid>
#include <functional>
#include <optional>

namespace sv {

class EditorState;

// Blur, pixelate and magnify.
bool toolUsesEffectSource(Tool tool);

// One picture per visible effect item, keyed by its id: the base image stretched over the canvas
// with the visible non-effect items below the effect drawn in their finished look (effects do
// not stack). Each picture covers the whole canvas (one pixel per point) but is drawn only within
// the effect's reach (effectReach) and is transparent elsewhere. Consecutive effects without an
// ordinary item between them share one picture. Empty for a canvas of 1 point or less in either
// side, or without effect items. `reaches` (when given) receives where each picture was drawn.
QHash<QUuid, QImage> buildEffectSourceCache(const QList<ShapeAnnotation>& annotations,
                                            const QImage& baseImage,
                                            const std::optional<QImage>& underlyingImage,
                                            QSizeF canvasSize,
                                            QHash<QUuid, QRegion>* reaches = nullptr);

// The part of the canvas an effect reads from its source: its rectangle with a margin for
// pixelate blocks and filter kernels, and for a magnifier the area around its source point; with
// `slack`, grown by that much more. A source is drawn over its effect's reach with some slack.
QRegion effectReach(const ShapeAnnotation& effect, double slack = 0);

// Runs `rebuild` now when the last rebuild is at least 0.1 s old (dropping a pending trailing
// one), otherwise once 0.1 s after the last rebuild; while a trailing rebuild is pending, new
// requests are dropped.
void scheduleEffectCacheRebuild(EffectCacheRebuildThrottle& throttle,
                                std::function<void()> rebuild);
// Drops a pending trailing rebuild; the time of the last rebuild stays.
void cancelPendingEffectCacheRebuild(EffectCacheRebuildThrottle& throttle);
// Runs a pending trailing rebuild at once (an export about to read the sources).
void runPendingEffectCacheRebuild(EffectCacheRebuildThrottle& throttle);

// The area an item's change can touch in an effect's source: its rectangle (and stroke points)
// grown by max(lineWidth + shadow + 30, 50).
QRectF effectDirtyRect(const ShapeAnnotation& item);
// Whether going from `previous` to `next` may change some effect item's source.
bool effectSourcesNeedRebuild(const QList<ShapeAnnotation>& previous,
                              const QList<ShapeAnnotation>& next);
// The change handler of the editor's items: remembers `next` and asks the throttle for a rebuild
// when the test says so. The rebuild reads the editor when it runs.
void annotationsDidChange(EditorState& editor, const QList<ShapeAnnotation>& next);
// Whether every visible effect's reach lies where its source was drawn (an effect moved or grown
// since the last rebuild may reach beyond; the rebuild test does not count that as a change of
// its source).
bool effectSourcesCoverTheirEffects(const EditorState& editor,
                                    const QList<ShapeAnnotation>& annotations);
// Calls annotationsDidChange when the items differ from the ones last observed (the editor
// window's view model does this after every handled event or command).
void observeAnnotations(EditorState& editor);

} // namespace sv
