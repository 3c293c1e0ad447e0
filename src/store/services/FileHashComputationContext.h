#pragma once

// One digest algorithm as the generic hashing routines of AWFileHash drive it: prepare the
// running state, feed it runs of bytes, write the digest. The state lives with the caller (the
// functions capture it), so the routines stay reentrant.

#include <QtGlobal>
#include <functional>

namespace sv {

struct FileHashComputationContext {
    std::function<void()> init;
    std::function<void(const char* bytes, quint32 length)> update;
    // Writes digestLength bytes to `digest`.
    std::function<void(unsigned char* digest)> final;
    quint64 digestLength = 0;
};

} // namespace sv
