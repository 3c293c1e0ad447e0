#pragma once

// Limits the rebuilds of the effect-source cache to one per 0.1 s with a trailing rebuild; the
// editor keeps one for its life. The scheduling itself lives with the effect-source cache.

#include <QElapsedTimer>
#include <QTimer>
#include <functional>
#include <memory>

namespace sv {

struct EffectCacheRebuildThrottle {
    QElapsedTimer lastRebuild;    // not started: never rebuilt (long enough ago)
    bool trailingPending = false; // a trailing rebuild is scheduled
    // The pending trailing rebuild: a single-shot timer owned here (so it dies with the editor)
    // and the work it runs.
    std::unique_ptr<QTimer> trailingTimer;
    std::function<void()> trailingWork;
};

} // namespace sv
