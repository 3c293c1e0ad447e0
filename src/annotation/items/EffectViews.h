#pragma once

// The effect pictures of blur, pixelate and magnify items over the picture under the item. The
// real-time views render synchronously and keep their last picture for as long as the source
// (by cacheKey), the pixel rectangle, the strength and the tool stay the same. The cached views
// render on the global queue with copies of their inputs and take the result back on the main
// queue; each request gets a generation number, a result older than the latest request is
// dropped, only the latest request waits while one is in flight, and a result that arrives
// after its view is gone is dropped. Where no picture is available the views draw the grey
// placeholder.

#include <QImage>
#include <QPainter>
#include <QPointF>
#include <QRectF>
#include <functional>
#include <memory>
#include <optional>

namespace sv {

struct PixelateInputs {
    QImage ciImage;   // the whole canvas's picture
    QRectF rect;      // the item, canvas points, non-negative size
    double pixelScale = 0;
    QSizeF imageSize; // the canvas size in points that ciImage covers
    bool blur = false;
};

struct MagnifyInputs {
    QImage ciImage;
    QRectF rect;
    double magnification = 0;
    QSizeF imageSize;
    std::optional<QPointF> sourceCenter;
};

// Draws the picture over `rect`, or the grey placeholder when there is none.
void paintEffectPicture(QPainter& painter, const QRectF& rect,
                        const std::optional<QImage>& picture);

class RealtimePixelateView {
public:
    std::optional<QImage> picture(const PixelateInputs& in);
    void paint(QPainter& painter, const PixelateInputs& in);
    int renders() const { return m_renders; }

private:
    struct Key {
        qint64 source = 0;
        QRectF rect;
        double strength = 0;
        bool blur = false;
        friend bool operator==(const Key&, const Key&) = default;
    };
    std::optional<Key> m_key;
    std::optional<QImage> m_picture;
    int m_renders = 0;
};

class RealtimeMagnifyView {
public:
    std::optional<QImage> picture(const MagnifyInputs& in);
    void paint(QPainter& painter, const MagnifyInputs& in) {
        paintEffectPicture(painter, in.rect, picture(in));
    }

private:
    struct Key {
        qint64 source = 0;
        QRectF rect;
        double strength = 0;
        std::optional<QPointF> centre;
        friend bool operator==(const Key&, const Key&) = default;
    };
    std::optional<Key> m_key;
    std::optional<QImage> m_picture;
};

// The background render shared by the cached views.
class CachedEffectRender {
public:
    using Render = std::function<std::optional<QImage>()>;
    // `onUpdate` runs on the main thread when a new picture has been stored.
    explicit CachedEffectRender(std::function<void()> onUpdate = {});
    ~CachedEffectRender();
    CachedEffectRender(const CachedEffectRender&) = delete;
    CachedEffectRender& operator=(const CachedEffectRender&) = delete;

    // A new request (main thread); it supersedes every earlier one.
    void request(Render render);
    const std::optional<QImage>& filteredCGImage() const;
    quint64 generation() const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};

class PixelateView {
public:
    explicit PixelateView(std::function<void()> onUpdate = {}) : m_render(std::move(onUpdate)) {}
    // A render starts on the first inputs and when pixelScale, blur or rect change.
    void setInputs(const PixelateInputs& in);
    void paint(QPainter& painter) const {
        paintEffectPicture(painter, m_rect, m_render.filteredCGImage());
    }
    const std::optional<QImage>& filteredCGImage() const { return m_render.filteredCGImage(); }

private:
    CachedEffectRender m_render;
    std::optional<std::tuple<double, bool, QRectF>> m_last;
    QRectF m_rect;
};

class MagnifyView {
public:
    explicit MagnifyView(std::function<void()> onUpdate = {}) : m_render(std::move(onUpdate)) {}
    // A render starts on the first inputs and when magnification, rect or sourceCenter change.
    void setInputs(const MagnifyInputs& in);
    void paint(QPainter& painter) const {
        paintEffectPicture(painter, m_rect, m_render.filteredCGImage());
    }
    const std::optional<QImage>& filteredCGImage() const { return m_render.filteredCGImage(); }

private:
    CachedEffectRender m_render;
    std::optional<std::tuple<double, QRectF, std::optional<QPointF>>> m_last;
    QRectF m_rect;
};

} // namespace sv
