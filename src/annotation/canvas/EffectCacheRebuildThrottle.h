#pragma once

// Limits the rebuilds of the effect-source cache to one per 0.1 s with a trailing rebuild; the
// editor keeps one for its life.

#include <QElapsedTimer>
#include <memory>

namespace sv {

struct EffectCacheRebuildThrottle {
    QElapsedTimer lastRebuild;      // invalid: never rebuilt
    std::shared_ptr<bool> trailing; // the pending trailing rebuild, none when nothing is pending
};

} // namespace sv
