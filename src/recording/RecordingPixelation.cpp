#include "recording/RecordingPixelation.h"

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

std::vector<PixelationRegion> RecordingPixelation::regions() const {
    std::vector<PixelationRegion> out;
    if (m_grabRect.isEmpty())
        return out;
    const double movieScale = double(m_movieWidth) / m_grabRect.width();
    for (RecordingPixelateModel* m : windows()) {
        const QRect f = m->frame();
        // Window points to screen pixels, then to movie pixels; the border is inside.
        const QRect pixels(qRound(f.x() * m_scale), qRound(f.y() * m_scale),
                           qRound(f.width() * m_scale), qRound(f.height() * m_scale));
        const QRect movie = screenToMovie(pixels, m_grabRect, m_movieWidth, m_movieHeight);
        if (!movie.intersects(QRect(0, 0, m_movieWidth, m_movieHeight)))
            continue;
        out.push_back({movie, std::max(1, qRound(m->blockPoints() * m_scale * movieScale))});
    }
    return out;
}

void RecordingPixelation::update() {
    if (const auto engine = m_engine.lock())
        engine->pixelation().set(regions());
}

} // namespace sv
