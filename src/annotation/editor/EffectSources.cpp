#include "annotation/editor/EffectSources.h"

#include "annotation/canvas/AnnotationCanvasMetrics.h"
#include "annotation/editor/EditorState.h"
#include "annotation/editor/ExportRendering.h"
#include "annotation/items/AnnotationItemController.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace sv {

namespace {

constexpr qint64 kRebuildIntervalNs = 100'000'000; // 0.1 s

bool isEffectItem(const ShapeAnnotation& a) {
    return !a.isHidden && toolUsesEffectSource(a.shape);
}

void runTrailing(EffectCacheRebuildThrottle& throttle) {
    std::function<void()> work = std::move(throttle.trailingWork);
    throttle.trailingWork = nullptr;
    throttle.trailingPending = false;
    throttle.lastRebuild.start();
    if (work)
        work();
}

} // namespace

bool toolUsesEffectSource(Tool tool) {
    return tool == Tool::blur || tool == Tool::pixelate || tool == Tool::magnify;
}

QHash<QUuid, QImage> buildEffectSourceCache(const QList<ShapeAnnotation>& annotations,
                                            const QImage& baseImage,
                                            const std::optional<QImage>& underlyingImage,
                                            QSizeF canvasSize) {
    QHash<QUuid, QImage> result;
    if (!(canvasSize.width() > 1 && canvasSize.height() > 1))
        return result;
    if (std::none_of(annotations.begin(), annotations.end(), isEffectItem))
        return result;
    std::optional<QImage> canvas = AnnotationCanvasMetrics::renderToImage(
        canvasSize.width(), canvasSize.height(), [&](QPainter& p) {
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.drawImage(QRectF(QPointF(0, 0), canvasSize), baseImage);
        });
    if (!canvas)
        return result;
    // The items are drawn onto one picture in stacking order; each effect takes the picture as
    // it stands when its turn comes (shared until the next ordinary item is drawn).
    for (const ShapeAnnotation& item : annotations) {
        if (item.isHidden)
            continue;
        if (toolUsesEffectSource(item.shape)) {
            result.insert(item.id, *canvas);
            continue;
        }
        QPainter p(&*canvas);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        paintFinishedItem(p, item, canvasSize, underlyingImage, false);
    }
    return result;
}

void scheduleEffectCacheRebuild(EffectCacheRebuildThrottle& throttle,
                                std::function<void()> rebuild) {
    const qint64 elapsed =
        throttle.lastRebuild.isValid() ? throttle.lastRebuild.nsecsElapsed() : kRebuildIntervalNs;
    if (elapsed >= kRebuildIntervalNs) {
        cancelPendingEffectCacheRebuild(throttle);
        throttle.lastRebuild.start();
        rebuild();
        return;
    }
    if (throttle.trailingPending)
        return;
    throttle.trailingPending = true;
    throttle.trailingWork = std::move(rebuild);
    if (!throttle.trailingTimer) {
        throttle.trailingTimer = std::make_unique<QTimer>();
        throttle.trailingTimer->setSingleShot(true);
        throttle.trailingTimer->setTimerType(Qt::PreciseTimer);
        EffectCacheRebuildThrottle* owner = &throttle;
        QObject::connect(throttle.trailingTimer.get(), &QTimer::timeout,
                         [owner] { runTrailing(*owner); });
    }
    const qint64 remainingNs = kRebuildIntervalNs - elapsed;
    throttle.trailingTimer->start(static_cast<int>((remainingNs + 999'999) / 1'000'000));
}

void cancelPendingEffectCacheRebuild(EffectCacheRebuildThrottle& throttle) {
    if (throttle.trailingTimer)
        throttle.trailingTimer->stop();
    throttle.trailingWork = nullptr;
    throttle.trailingPending = false;
}

void runPendingEffectCacheRebuild(EffectCacheRebuildThrottle& throttle) {
    if (!throttle.trailingPending)
        return;
    if (throttle.trailingTimer)
        throttle.trailingTimer->stop();
    runTrailing(throttle);
}

QRectF effectDirtyRect(const ShapeAnnotation& x) {
    QRectF r = QRectF(x.origin, x.size).normalized();
    double left = r.left(), top = r.top(), right = r.right(), bottom = r.bottom();
    if (x.penPoints && !x.penPoints->isEmpty())
        for (const QPointF& p : *x.penPoints) {
            left = std::min(left, p.x());
            top = std::min(top, p.y());
            right = std::max(right, p.x());
            bottom = std::max(bottom, p.y());
        }
    double m = x.lineWidth + x.shadow + 30;
    if (!(m >= 50))
        m = 50;
    return QRectF(QPointF(left - m, top - m), QPointF(right + m, bottom + m)).normalized();
}

bool effectSourcesNeedRebuild(const QList<ShapeAnnotation>& previous,
                              const QList<ShapeAnnotation>& next) {
    struct Entry {
        QUuid id;
        qsizetype position;
        QRectF rect;
    };
    QList<Entry> entries;
    for (qsizetype p = 0; p < next.size(); ++p)
        if (isEffectItem(next.at(p)))
            entries.append(
                {next.at(p).id, p, QRectF(next.at(p).origin, next.at(p).size).normalized()});
    QHash<QUuid, qsizetype> oldPositions;
    for (qsizetype p = 0; p < previous.size(); ++p)
        if (isEffectItem(previous.at(p)))
            oldPositions.insert(previous.at(p).id, p);
    if (entries.size() != oldPositions.size())
        return true;
    for (const Entry& e : entries)
        if (!oldPositions.contains(e.id))
            return true;
    for (const Entry& e : entries) {
        if (oldPositions.value(e.id) != e.position)
            return true;
        for (qsizetype k = 0; k < e.position; ++k) {
            const ShapeAnnotation& a = previous.at(k);
            const ShapeAnnotation& b = next.at(k);
            if (a == b)
                continue;
            if (a.id != b.id || a.shape != b.shape || a.isHidden != b.isHidden)
                return true;
            if (toolUsesEffectSource(a.shape))
                continue;
            if (e.rect.intersects(effectDirtyRect(a)) || e.rect.intersects(effectDirtyRect(b)))
                return true;
        }
    }
    return false;
}

void annotationsDidChange(EditorState& editor, const QList<ShapeAnnotation>& next) {
    const QList<ShapeAnnotation> previous = editor.lastObservedAnnotations;
    editor.lastObservedAnnotations = next;
    if (effectSourcesNeedRebuild(previous, next))
        scheduleEffectCacheRebuild(editor.effectCacheThrottle(),
                                   [&editor] { editor.rebuildEffectSourceCache(); });
}

void observeAnnotations(EditorState& editor) {
    if (!(editor.annotations == editor.lastObservedAnnotations))
        annotationsDidChange(editor, editor.annotations);
}

} // namespace sv
