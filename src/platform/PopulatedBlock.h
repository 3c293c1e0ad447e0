#pragma once

// Anonymous memory mapped in one piece and aligned to its own size, with its pages made present
// at once. Touching fresh memory page by page costs one fault per 4 KiB, and a long history list
// touches a hundred megabytes; one request to the kernel for a whole block is several times
// cheaper. A kernel that cannot populate ahead leaves the pages to be faulted in as usual.

#include <cstddef>

namespace sv::memory {

// `size` bytes on a `size` boundary (a power of two of at least a page); nullptr when the
// system has no memory to give.
void* mapPopulatedBlock(size_t size);
void unmapBlock(void* block, size_t size);

} // namespace sv::memory
