#pragma once

// The pixelation windows of a recording: opens them, makes them all click-through while the
// recording runs and interactive when it pauses or stops, closes them all at the end, and keeps
// the recorder's pixelated rectangles in step with their frames and strengths. Main thread,
// except prepareEngine, which the recorder calls on its own queue.

#include "platform/Error.h"
#include "recording/RecordingPixelateModel.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <mutex>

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
    // A window's frame (global points) and block side (points).
    struct Placement {
        QRect frame;
        int blockPoints = 20;
    };
    using EngineHook = std::function<Status(const std::shared_ptr<VXScreenCaptureEngine>&,
                                            const RecordingPlan&, double scale)>;

    explicit RecordingPixelation(Hooks hooks, QObject* parent = nullptr);

    // A new window centred on `screen` (global points).
    RecordingPixelateModel* addWindow(const QRect& screen);
    QList<RecordingPixelateModel*> windows() const;
    void setClickThrough(bool on);
    void closeAll();

    // Where the rectangles go: the engine of the running recording, the plan that maps screen
    // pixels to movie pixels and the points-to-pixels scale. Null engine: none. From then on
    // every move, resize and strength change reaches the engine.
    void setRecording(std::shared_ptr<VXScreenCaptureEngine> engine, const QRect& grabRect,
                      int movieWidth, int movieHeight, double scale);
    // The rectangles for the current windows (movie pixels).
    std::vector<PixelationRegion> regions() const;

    // For the recorder, between making the engine and its first frame, on any thread: gives the
    // engine the rectangles of the windows as they are now. An error when there are windows and
    // the recording has no picture they could be mapped onto (the recording must not start).
    EngineHook engineHook() const;

    static std::vector<PixelationRegion> regionsFor(const std::vector<Placement>& placements,
                                                    const QRect& grabRect, int movieWidth,
                                                    int movieHeight, double scale);

private:
    struct Shared {
        mutable std::mutex mutex;
        std::vector<Placement> placements;
    };
    void update();

    Hooks m_hooks;
    QList<QPointer<RecordingPixelateModel>> m_models;
    std::shared_ptr<Shared> m_shared = std::make_shared<Shared>();
    std::weak_ptr<VXScreenCaptureEngine> m_engine;
    QRect m_grabRect;
    int m_movieWidth = 0;
    int m_movieHeight = 0;
    double m_scale = 1.0;
};

} // namespace sv
