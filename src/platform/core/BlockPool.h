#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define CYCLEGAME_BLOCK_POOL_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CYCLEGAME_BLOCK_POOL_CHECKED 1
#endif
#endif

// Blocks of one size, cut from slabs and taken back onto a free list: for the small blocks that
// scene objects make and drop by the thousand, whose frees through malloc cost more than the
// rest of destroying a tree. Each thread keeps its own free list, so that a block dropped on
// another thread joins that thread's list without a lock. Slabs stay until the program ends, so
// that a block released during static destruction still has its memory. Under AddressSanitizer
// every block is its own allocation, so that a use after release is still caught.
template<std::size_t SIZE, std::size_t ALIGN> class BlockPool {
public:
    static void* Allocate() {
#ifdef CYCLEGAME_BLOCK_POOL_CHECKED
        return ::operator new(BLOCK, std::align_val_t{ALIGN});
#else
        FreeBlock*& head = Head();
        if (!head)
            head = CutSlab();
        FreeBlock* block = head;
        head = block->next;
        return block;
#endif
    }

    static void Release(void* block) noexcept {
#ifdef CYCLEGAME_BLOCK_POOL_CHECKED
        ::operator delete(block, std::align_val_t{ALIGN});
#else
        FreeBlock*& head = Head();
        head = ::new (block) FreeBlock{head};
#endif
    }

private:
    struct FreeBlock {
        FreeBlock* next;
    };
    struct Slab {
        Slab* previous;
    };

    static constexpr std::size_t ALIGNMENT = std::max({ALIGN, alignof(FreeBlock), alignof(Slab)});
    static constexpr std::size_t BLOCK = (std::max(SIZE, sizeof(FreeBlock)) + ALIGNMENT - 1) / ALIGNMENT * ALIGNMENT;
    static constexpr std::size_t HEADER = (sizeof(Slab) + ALIGNMENT - 1) / ALIGNMENT * ALIGNMENT;
    static constexpr std::size_t BLOCKS_PER_SLAB = 256;

    static FreeBlock*& Head() {
        thread_local FreeBlock* head = nullptr;
        return head;
    }

    // A new slab's blocks as a free list, in address order so that a tree made at once sits together.
    static FreeBlock* CutSlab() {
        auto* memory = static_cast<std::byte*>(::operator new(HEADER + BLOCK * BLOCKS_PER_SLAB, std::align_val_t{ALIGNMENT}));
        auto* slab = ::new (memory) Slab{slabs.load(std::memory_order_relaxed)};
        while (!slabs.compare_exchange_weak(slab->previous, slab, std::memory_order_release, std::memory_order_relaxed)) {
        }
        FreeBlock* next = nullptr;
        for (std::size_t i = BLOCKS_PER_SLAB; i-- > 0;)
            next = ::new (memory + HEADER + i * BLOCK) FreeBlock{next};
        return next;
    }

    // Every slab, newest first: they are reachable, so a leak checker does not count them.
    static inline std::atomic<Slab*> slabs{nullptr};
};

// An allocator of single objects from a BlockPool, for std::allocate_shared and the like.
template<typename T> class PoolAllocator {
public:
    using value_type = T;

    PoolAllocator() = default;
    template<typename U> PoolAllocator(const PoolAllocator<U>&) noexcept {}

    T* allocate(std::size_t count) {
        if (count != 1)
            return static_cast<T*>(::operator new(count * sizeof(T), std::align_val_t{alignof(T)}));
        return static_cast<T*>(BlockPool<sizeof(T), alignof(T)>::Allocate());
    }

    void deallocate(T* block, std::size_t count) noexcept {
        if (count != 1)
            ::operator delete(block, std::align_val_t{alignof(T)});
        else
            BlockPool<sizeof(T), alignof(T)>::Release(block);
    }

    template<typename U> bool operator==(const PoolAllocator<U>&) const noexcept { return true; }
};
