#include "store/RecordArena.h"

#include "platform/PopulatedBlock.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <new>

namespace sv {

namespace {
std::atomic<size_t> g_blocks{0};
}

// At the start of every block. `users` counts the records made in it and the arena while the
// block is its current one.
struct RecordArena::Block {
    std::atomic<size_t> users{1};
    size_t used = 0;
};

namespace {
constexpr size_t kHeader = 64; // keeps the first record on a cache line of its own
static_assert(kHeader >= sizeof(std::atomic<size_t>) + sizeof(size_t));
} // namespace

RecordArena::~RecordArena() {
    if (m_block)
        leave(m_block);
}

size_t RecordArena::blocksInUse() {
    return g_blocks.load();
}

void* RecordArena::allocate(size_t bytes, size_t alignment) {
    alignment = std::max(alignment, alignof(std::max_align_t));
    const auto fits = [&](const Block* b) {
        const size_t start = (b->used + alignment - 1) & ~(alignment - 1);
        return start + bytes <= kBlockSize;
    };
    if (!m_block || !fits(m_block)) {
        void* memory = memory::mapPopulatedBlock(kBlockSize);
        if (!memory)
            throw std::bad_alloc();
        ++g_blocks;
        if (m_block)
            leave(m_block);
        m_block = new (memory) Block;
        m_block->used = kHeader;
        if (!fits(m_block))
            throw std::bad_alloc();
    }
    const size_t start = (m_block->used + alignment - 1) & ~(alignment - 1);
    m_block->used = start + bytes;
    m_block->users.fetch_add(1, std::memory_order_relaxed);
    return reinterpret_cast<char*>(m_block) + start;
}

void RecordArena::release(void* object) {
    leave(reinterpret_cast<Block*>(reinterpret_cast<uintptr_t>(object) & ~(kBlockSize - 1)));
}

void RecordArena::leave(Block* block) {
    if (block->users.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    block->~Block();
    memory::unmapBlock(block, kBlockSize);
    --g_blocks;
}

} // namespace sv
