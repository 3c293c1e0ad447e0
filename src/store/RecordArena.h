#pragma once

// Room for the records of one long read (the whole history can be a hundred thousand uploads):
// they are made side by side in blocks of 2 MiB whose pages are made present in one request,
// instead of on fresh heap pages faulted in one at a time. A block is given back when the last
// record made in it is destroyed, on whatever thread that happens. What make() returns is an
// ordinary shared pointer. The arena itself belongs to one thread.

#include <cstddef>
#include <memory>
#include <utility>

namespace sv {

class RecordArena {
public:
    static constexpr size_t kBlockSize = size_t(2) << 20;

    RecordArena() = default;
    RecordArena(const RecordArena&) = delete;
    RecordArena& operator=(const RecordArena&) = delete;
    ~RecordArena();

    template <typename T, typename... Args> std::shared_ptr<T> make(Args&&... args) {
        static_assert(sizeof(T) < kBlockSize / 64, "an arena holds small records");
        return std::allocate_shared<T>(Allocator<T>(this), std::forward<Args>(args)...);
    }

    // Blocks mapped and not yet given back, in this process (for tests).
    static size_t blocksInUse();

private:
    template <typename T> struct Allocator {
        using value_type = T;
        explicit Allocator(RecordArena* arena)
            : arena(arena) {}
        template <typename U>
        Allocator(const Allocator<U>& other) // NOLINT: rebinding converts implicitly
            : arena(other.arena) {}
        T* allocate(size_t n) {
            return static_cast<T*>(arena->allocate(n * sizeof(T), alignof(T)));
        }
        void deallocate(T* p, size_t) { RecordArena::release(p); }
        template <typename U> bool operator==(const Allocator<U>& other) const {
            return arena == other.arena;
        }
        RecordArena* arena;
    };

    struct Block;
    void* allocate(size_t bytes, size_t alignment);
    static void release(void* object);
    static void leave(Block* block);

    Block* m_block = nullptr;
};

} // namespace sv
