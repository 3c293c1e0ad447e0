#pragma once

// Where the canvas learns the display's backing scale (device pixels per point). The editor's
// window installs a ScreenDisplayMetrics bound to itself; tests and svtool pin a fixed scale.

#include <QPointer>
#include <QWindow>

namespace sv {

class DisplayMetrics {
public:
    virtual ~DisplayMetrics() = default;
    // The scale as the display reports it; the canvas clamps it (see AnnotationCanvasMetrics).
    virtual double devicePixelRatio() const = 0;
};

// The device pixel ratio of the editor's window, else of the primary screen, else 1 (no screen,
// or no QGuiApplication at all). Read afresh on every call, so it follows the window from one
// display to another.
class ScreenDisplayMetrics : public DisplayMetrics {
public:
    explicit ScreenDisplayMetrics(QWindow* window = nullptr)
        : m_window(window) {}
    void setWindow(QWindow* window) { m_window = window; }
    double devicePixelRatio() const override;

private:
    QPointer<QWindow> m_window;
};

class FixedDisplayMetrics : public DisplayMetrics {
public:
    explicit FixedDisplayMetrics(double scale)
        : m_scale(scale) {}
    double devicePixelRatio() const override { return m_scale; }

private:
    double m_scale;
};

} // namespace sv
