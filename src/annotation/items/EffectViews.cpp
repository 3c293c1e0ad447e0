#include "annotation/items/EffectViews.h"

#include "annotation/canvas/Rgba.h"
#include "annotation/items/AnnotationEffects.h"
#include "platform/Dispatch.h"

namespace sv {

void paintEffectPicture(QPainter& painter, const QRectF& rect,
                        const std::optional<QImage>& picture) {
    if (picture && !picture->isNull()) {
        painter.save();
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(rect, *picture);
        painter.restore();
    } else {
        painter.fillRect(rect, colors::gray.toQColor());
    }
}

std::optional<QImage> RealtimePixelateView::picture(const PixelateInputs& in) {
    const Key key{in.ciImage.cacheKey(), in.rect, in.pixelScale, in.blur};
    if (m_key != key) {
        m_picture = AnnotationEffects::pixelateItem(in.ciImage, in.imageSize, in.rect,
                                                    in.pixelScale, in.blur);
        m_key = key;
        ++m_renders;
    }
    return m_picture;
}

void RealtimePixelateView::paint(QPainter& painter, const PixelateInputs& in) {
    paintEffectPicture(
        painter, AnnotationEffects::coveredRect(in.rect, in.imageSize, in.ciImage.size()),
        picture(in));
}

std::optional<QImage> RealtimeMagnifyView::picture(const MagnifyInputs& in) {
    const Key key{in.ciImage.cacheKey(), in.rect, in.magnification, in.sourceCenter};
    if (m_key != key) {
        m_picture = AnnotationEffects::magnifyItem(in.ciImage, in.imageSize, in.rect,
                                                   in.magnification, in.sourceCenter);
        m_key = key;
    }
    return m_picture;
}

struct CachedEffectRender::State : std::enable_shared_from_this<State> {
    std::function<void()> onUpdate;
    std::optional<QImage> picture;
    quint64 generation = 0;
    bool inFlight = false;
    std::optional<std::pair<quint64, Render>> pending;

    void start(quint64 gen, Render render) {
        inFlight = true;
        std::weak_ptr<State> weak = weak_from_this();
        dispatch::global(dispatch::QoS::Default, [weak, gen, render = std::move(render)] {
            std::optional<QImage> result = render();
            dispatch::main([weak, gen, result = std::move(result)] {
                const std::shared_ptr<State> state = weak.lock();
                if (!state)
                    return;
                state->inFlight = false;
                if (gen == state->generation && result) {
                    state->picture = result;
                    if (state->onUpdate)
                        state->onUpdate();
                }
                if (state->pending) {
                    auto [next, job] = std::move(*state->pending);
                    state->pending.reset();
                    state->start(next, std::move(job));
                }
            });
        });
    }
};

CachedEffectRender::CachedEffectRender(std::function<void()> onUpdate)
    : m_state(std::make_shared<State>()) {
    m_state->onUpdate = std::move(onUpdate);
}

CachedEffectRender::~CachedEffectRender() = default;

void CachedEffectRender::request(Render render) {
    const quint64 gen = ++m_state->generation;
    if (m_state->inFlight)
        m_state->pending = std::make_pair(gen, std::move(render));
    else
        m_state->start(gen, std::move(render));
}

const std::optional<QImage>& CachedEffectRender::filteredCGImage() const {
    return m_state->picture;
}

quint64 CachedEffectRender::generation() const {
    return m_state->generation;
}

void PixelateView::setInputs(const PixelateInputs& in) {
    m_rect = AnnotationEffects::coveredRect(in.rect, in.imageSize, in.ciImage.size());
    const auto watched = std::make_tuple(in.pixelScale, in.blur, in.rect);
    if (m_last == watched)
        return;
    m_last = watched;
    m_render.request([in] {
        return AnnotationEffects::pixelateItem(in.ciImage, in.imageSize, in.rect, in.pixelScale,
                                               in.blur);
    });
}

void MagnifyView::setInputs(const MagnifyInputs& in) {
    m_rect = in.rect;
    const auto watched = std::make_tuple(in.magnification, in.rect, in.sourceCenter);
    if (m_last == watched)
        return;
    m_last = watched;
    m_render.request([in] {
        return AnnotationEffects::magnifyItem(in.ciImage, in.imageSize, in.rect, in.magnification,
                                              in.sourceCenter);
    });
}

} // namespace sv
