#include "recording/RecordingPixelation.h"

#include "recording/RecordingControlTexts.h"
#include "recording/RecordingPlan.h"
#include "recording/VXScreenCaptureEngine.h"

#include <algorithm>

namespace sv {

RecordingPixelation::RecordingPixelation(Hooks hooks, QObject* parent)
    : QObject(parent)
    , m_hooks(std::move(hooks)) {}

RecordingPixelateModel* RecordingPixelation::addWindow(const QRect& screen) {
    auto* model = new RecordingPixelateModel(screen);
    m_models.append(model);
    connect(model, &RecordingPixelateModel::frameChanged, this, &RecordingPixelation::update);
    connect(model, &RecordingPixelateModel::tierChanged, this, &RecordingPixelation::update);
    connect(model, &QObject::destroyed, this, [this] {
        m_models.removeAll(nullptr);
        update();
    });
    connect(model, &RecordingPixelateModel::closeRequested, this, [this, model] {
        m_models.removeAll(model);
        update();
    });
    if (m_hooks.openWindow)
        m_hooks.openWindow(model);
    if (!model->parent())
        model->setParent(this);
    update();
    return model;
}

QList<RecordingPixelateModel*> RecordingPixelation::windows() const {
    QList<RecordingPixelateModel*> out;
    for (const auto& m : m_models)
        if (m)
            out << m.data();
    return out;
}

void RecordingPixelation::setClickThrough(bool on) {
    for (RecordingPixelateModel* m : windows())
        m->setClickThrough(on);
}

void RecordingPixelation::closeAll() {
    const QList<RecordingPixelateModel*> all = windows();
    m_models.clear();
    for (RecordingPixelateModel* m : all)
        m->close();
    update();
}

void RecordingPixelation::setRecording(std::shared_ptr<VXScreenCaptureEngine> engine,
                                       const QRect& grabRect, int movieWidth, int movieHeight,
                                       double scale) {
    m_engine = engine;
    m_grabRect = grabRect;
    m_movieWidth = movieWidth;
    m_movieHeight = movieHeight;
    m_scale = scale > 0 ? scale : 1.0;
    update();
}

std::vector<PixelationRegion>
RecordingPixelation::regionsFor(const std::vector<Placement>& placements, const QRect& grabRect,
                                int movieWidth, int movieHeight, double scale) {
    std::vector<PixelationRegion> out;
    if (grabRect.isEmpty() || movieWidth <= 0 || movieHeight <= 0)
        return out;
    if (scale <= 0)
        scale = 1.0;
    const double movieScale = double(movieWidth) / grabRect.width();
    for (const Placement& p : placements) {
        const QRect f = p.frame;
        // Window points to screen pixels, then to movie pixels; the border is inside.
        const QRect pixels(qRound(f.x() * scale), qRound(f.y() * scale), qRound(f.width() * scale),
                           qRound(f.height() * scale));
        const QRect movie = screenToMovie(pixels, grabRect, movieWidth, movieHeight);
        if (!movie.intersects(QRect(0, 0, movieWidth, movieHeight)))
            continue;
        out.push_back({movie, std::max(1, qRound(p.blockPoints * scale * movieScale))});
    }
    return out;
}

std::vector<PixelationRegion> RecordingPixelation::regions() const {
    std::vector<Placement> placements;
    for (RecordingPixelateModel* m : windows())
        placements.push_back({m->frame(), m->blockPoints()});
    return regionsFor(placements, m_grabRect, m_movieWidth, m_movieHeight, m_scale);
}

RecordingPixelation::EngineHook RecordingPixelation::engineHook() const {
    return [shared = m_shared](const std::shared_ptr<VXScreenCaptureEngine>& engine,
                               const RecordingPlan& plan, double scale) -> Status {
        std::vector<Placement> placements;
        {
            std::lock_guard lock(shared->mutex);
            placements = shared->placements;
        }
        if (placements.empty())
            return {};
        if (!engine || plan.grabRect.isEmpty() || plan.outputWidth <= 0 || plan.outputHeight <= 0)
            return makeError(kScreenRecorderErrorDomain, -3,
                             recordingControlTexts::pixelationUnavailable);
        engine->pixelation().set(regionsFor(placements, plan.grabRect, int(plan.outputWidth),
                                            int(plan.outputHeight), scale));
        return {};
    };
}

void RecordingPixelation::update() {
    {
        std::vector<Placement> placements;
        for (RecordingPixelateModel* m : windows())
            placements.push_back({m->frame(), m->blockPoints()});
        std::lock_guard lock(m_shared->mutex);
        m_shared->placements = std::move(placements);
    }
    if (const auto engine = m_engine.lock())
        engine->pixelation().set(regions());
}

} // namespace sv
