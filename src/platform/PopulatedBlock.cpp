#include "platform/PopulatedBlock.h"

#include <cstdint>
#include <sys/mman.h>

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23 // Linux 5.14
#endif

namespace sv::memory {

void* mapPopulatedBlock(size_t size) {
    // Twice the size, then the ends beyond the aligned block go back.
    void* mapped =
        ::mmap(nullptr, 2 * size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        return nullptr;
    auto* start = static_cast<char*>(mapped);
    auto* block = reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(start) + size - 1) &
                                          ~(uintptr_t(size) - 1));
    if (block > start)
        ::munmap(start, size_t(block - start));
    if (char* end = start + 2 * size; end > block + size)
        ::munmap(block + size, size_t(end - (block + size)));
    ::madvise(block, size, MADV_POPULATE_WRITE);
    return block;
}

void unmapBlock(void* block, size_t size) {
    if (block)
        ::munmap(block, size);
}

} // namespace sv::memory
