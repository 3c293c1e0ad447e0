#include "annotation/editor/EffectSources.h"

#include "annotation/canvas/AnnotationCanvasMetrics.h"
#include "annotation/editor/EditorState.h"
#include "annotation/editor/ExportRendering.h"
#include "annotation/items/AnnotationItemController.h"

#include <QPainter>
#include <QRegion>
#include <algorithm>
#include <cmath>
#include <sys/mman.h>

namespace sv {

namespace {

constexpr qint64 kRebuildIntervalNs = 100'000'000; // 0.1 s
// Sources are drawn this much beyond their effect's reach, so that small moves and resizes of
// the effect stay within what was drawn.
constexpr double kReachSlack = 64;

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

QRegion effectReach(const ShapeAnnotation& e, double slack) {
    const QRectF rect = QRectF(e.origin, e.size).normalized();
    // Pixelate blocks start up to a block before the rectangle; blurs stay inside it.
    const double margin =
        8 + 2 * std::max(0.0, std::isfinite(e.pixelation) ? e.pixelation + 5 : 0) + slack;
    QRegion reach(rect.adjusted(-margin, -margin, margin, margin).toAlignedRect());
    if (e.shape == Tool::magnify) {
        // The magnifier reads around its source point: its size ÷ magnification and the kernel.
        const double m = std::max(std::isfinite(e.magnification) ? e.magnification : 1.0, 0.01);
        const QPointF centre = e.loupeSource.value_or(rect.center());
        const double hw = rect.width() / m / 2 + 3 / std::min(m, 1.0) + 8 + slack;
        const double hh = rect.height() / m / 2 + 3 / std::min(m, 1.0) + 8 + slack;
        reach |= QRectF(centre.x() - hw, centre.y() - hh, 2 * hw, 2 * hh).toAlignedRect();
    }
    return reach;
}

namespace {

struct Mapping {
    void* data;
    size_t size;
};

// A transparent picture of the canvas whose memory the system provides on first touch: an
// effect's source is drawn only where the effect reads it, so the rest of the canvas costs
// neither memory nor time. A plain picture where that memory cannot be had.
QImage sparseCanvas(QSize size) {
    const qsizetype bytesPerLine = qsizetype(size.width()) * 4;
    const size_t bytes = size_t(bytesPerLine) * size_t(size.height());
    void* data = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (data == MAP_FAILED) {
        QImage plain(size, QImage::Format_ARGB32_Premultiplied);
        if (!plain.isNull())
            plain.fill(Qt::transparent);
        return plain;
    }
    auto* mapping = new Mapping{data, bytes};
    return QImage(
        static_cast<uchar*>(data), size.width(), size.height(), bytesPerLine,
        QImage::Format_ARGB32_Premultiplied,
        [](void* info) {
            auto* m = static_cast<Mapping*>(info);
            ::munmap(m->data, m->size);
            delete m;
        },
        mapping);
}

} // namespace

QHash<QUuid, QImage> buildEffectSourceCache(const QList<ShapeAnnotation>& annotations,
                                            const QImage& baseImage,
                                            const std::optional<QImage>& underlyingImage,
                                            QSizeF canvasSize, QHash<QUuid, QRegion>* reaches) {
    QHash<QUuid, QImage> result;
    if (reaches)
        reaches->clear();
    if (!(canvasSize.width() > 1 && canvasSize.height() > 1) ||
        !std::isfinite(canvasSize.width()) || !std::isfinite(canvasSize.height()) ||
        canvasSize.width() > 1e6 || canvasSize.height() > 1e6)
        return result;
    const QSize pixels(static_cast<int>(canvasSize.width()), static_cast<int>(canvasSize.height()));
    const QRectF canvas(QPointF(0, 0), canvasSize);
    QList<ShapeAnnotation> visible;
    for (const ShapeAnnotation& a : annotations)
        if (!a.isHidden)
            visible << a;
    QList<ShapeAnnotation> below;
    for (qsizetype i = 0; i < visible.size();) {
        if (!toolUsesEffectSource(visible.at(i).shape)) {
            below << visible.at(i++);
            continue;
        }
        // A run of effects without an ordinary item between them shares one picture.
        QList<ShapeAnnotation> run;
        QRegion reach;
        for (; i < visible.size() && toolUsesEffectSource(visible.at(i).shape); ++i) {
            run << visible.at(i);
            reach |= effectReach(visible.at(i), kReachSlack).intersected(canvas.toAlignedRect());
        }
        QImage source = sparseCanvas(pixels);
        if (source.isNull())
            continue;
        if (!reach.isEmpty()) {
            QPainter p(&source);
            p.setClipRegion(reach);
            p.setRenderHint(QPainter::Antialiasing);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.drawImage(canvas, baseImage);
            for (const ShapeAnnotation& item : std::as_const(below))
                if (reach.intersects(effectDirtyRect(item).toAlignedRect()))
                    paintFinishedItem(p, item, canvasSize, underlyingImage);
        }
        for (const ShapeAnnotation& e : std::as_const(run)) {
            result.insert(e.id, source);
            if (reaches)
                reaches->insert(e.id, reach);
        }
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

bool effectSourcesCoverTheirEffects(const EditorState& editor,
                                    const QList<ShapeAnnotation>& annotations) {
    const QRect canvas = QRectF(QPointF(0, 0), editor.originalImageSize).toAlignedRect();
    for (const ShapeAnnotation& a : annotations) {
        if (!isEffectItem(a) || !editor.effectSourceCache.contains(a.id))
            continue;
        const auto drawn = editor.effectSourceReach.constFind(a.id);
        if (drawn == editor.effectSourceReach.constEnd())
            continue; // a source from elsewhere: taken as it is
        if (!(effectReach(a).intersected(canvas) - *drawn).isEmpty())
            return false;
    }
    return true;
}

void annotationsDidChange(EditorState& editor, const QList<ShapeAnnotation>& next) {
    const QList<ShapeAnnotation> previous = editor.lastObservedAnnotations;
    editor.lastObservedAnnotations = next;
    if (effectSourcesNeedRebuild(previous, next) || !effectSourcesCoverTheirEffects(editor, next))
        scheduleEffectCacheRebuild(editor.effectCacheThrottle(),
                                   [&editor] { editor.rebuildEffectSourceCache(); });
}

void observeAnnotations(EditorState& editor) {
    if (!(editor.annotations == editor.lastObservedAnnotations))
        annotationsDidChange(editor, editor.annotations);
}

} // namespace sv
