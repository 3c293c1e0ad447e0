#pragma once

// The pixelation windows of a recording: opens them, makes them all click-through while the
// recording runs and interactive when it pauses or stops, closes them all at the end, and keeps
// the recorder's pixelated rectangles in step with their frames and strengths. Main thread.

#include "recording/RecordingPixelateModel.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

namespace sv {

class VXScreenCaptureEngine;
struct RecordingPlan;

class RecordingPixelation : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        // Shows the window of a new model (the window may take it as its child).
        std::function<void(RecordingPixelateModel*)> openWindow;
    };
    explicit RecordingPixelation(Hooks hooks, QObject* parent = nullptr);

    // A new window centred on `screen` (global points).
    RecordingPixelateModel* addWindow(const QRect& screen);
    QList<RecordingPixelateModel*> windows() const;
    void setClickThrough(bool on);
    void closeAll();

    // Where the rectangles go: the engine of the running recording, the plan that maps screen
    // pixels to movie pixels and the points-to-pixels scale. Null engine: none.
    void setRecording(std::shared_ptr<VXScreenCaptureEngine> engine, const QRect& grabRect,
                      int movieWidth, int movieHeight, double scale);
    // The rectangles for the current windows (movie pixels).
    std::vector<PixelationRegion> regions() const;

private:
    void update();

    Hooks m_hooks;
    QList<QPointer<RecordingPixelateModel>> m_models;
    std::weak_ptr<VXScreenCaptureEngine> m_engine;
    QRect m_grabRect;
    int m_movieWidth = 0;
    int m_movieHeight = 0;
    double m_scale = 1.0;
};

} // namespace sv
