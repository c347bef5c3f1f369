/*
 * Takes blocks past one slab from a pool, releases half on a second thread, and takes more on both
 * threads. Take stamps cells with running numbers and ExpectIntact later compares stamps and
 * addresses, so a block handed out twice shows up as an overwritten stamp or as a duplicate in a
 * set.
 */
#include "platform/core/BlockPool.h"

#include <cstdint>
#include <set>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Three 8-byte words make 24 bytes, which the 16-byte alignment pads to 32.
struct alignas(16) Cell {
    std::uint64_t value[3];
};

using CellPool = BlockPool<sizeof(Cell), alignof(Cell)>;

std::vector<Cell*> Take(int count, std::uint64_t first) {
    std::vector<Cell*> cells;
    for (int i = 0; i < count; ++i) {
        auto* cell = static_cast<Cell*>(CellPool::Allocate());
        // Stamping the first and last words lets an overlap from either neighbouring block show.
        cell->value[0] = cell->value[2] = first + static_cast<std::uint64_t>(i);
        cells.push_back(cell);
    }
    return cells;
}

void ExpectIntact(const std::vector<Cell*>& cells, std::uint64_t first) {
    for (std::size_t i = 0; i < cells.size(); ++i) {
        EXPECT_EQ(cells[i]->value[0], first + i);
        EXPECT_EQ(cells[i]->value[2], first + i);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(cells[i]) % alignof(Cell), 0u);
    }
}

// More blocks than one slab holds, some released on another thread and taken again on both:
// every block held at once is its own, aligned, and keeps what was written into it.
TEST(BlockPoolTest, BlocksHeldAtOnceAreDistinctAlignedAndKeepTheirContents) {
    std::vector<Cell*> kept = Take(700, 0);
    std::vector<Cell*> dropped = Take(700, 10'000);
    // The thread is joined at once, so blocks cross threads but the two never use the pool at the
    // same time.
    std::thread([&dropped] {
        for (Cell* cell : dropped)
            CellPool::Release(cell);
        std::vector<Cell*> again = Take(300, 20'000);
        ExpectIntact(again, 20'000);
        for (Cell* cell : again)
            CellPool::Release(cell);
    }).join();
    std::vector<Cell*> taken = Take(700, 30'000);

    const std::set<Cell*> distinct(kept.begin(), kept.end());
    std::set<Cell*> all = distinct;
    all.insert(taken.begin(), taken.end());
    EXPECT_EQ(distinct.size(), kept.size());
    // The sizes add up to 1400 only if no block still in kept was handed out again.
    EXPECT_EQ(all.size(), kept.size() + taken.size());
    ExpectIntact(kept, 0);
    ExpectIntact(taken, 30'000);
    for (Cell* cell : kept)
        CellPool::Release(cell);
    for (Cell* cell : taken)
        CellPool::Release(cell);
}

} // namespace
