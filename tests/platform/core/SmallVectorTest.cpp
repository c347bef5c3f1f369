#include "platform/core/SmallVector.h"

#include <memory>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Counts its destructions, so that a test sees every item go exactly once.
struct Counted {
    explicit Counted(int v, int& gone) : value(v), destroyed(&gone) {}
    ~Counted() { ++*destroyed; }
    int value;
    int* destroyed;
};

using Item = std::unique_ptr<Counted>;

template<typename List> std::vector<int> Values(const List& list) {
    std::vector<int> values;
    for (const Item& item : list)
        values.push_back(item->value);
    return values;
}

// The same pushes, inserts and erases on a SmallVector and on a std::vector leave the same
// items in the same order, whether they stay inside or spill over to the heap, and every item is
// destroyed once: by an erase or with the list.
TEST(SmallVectorTest, KeepsTheOrderOfAStdVectorInPlaceAndOnTheHeap) {
    for (int count = 0; count <= 6; ++count) {
        int destroyed = 0;
        {
            SmallVector<Item, 2> list;
            std::vector<int> expected;
            for (int i = 0; i < count; ++i) {
                list.push_back(std::make_unique<Counted>(i, destroyed));
                expected.push_back(i);
            }
            list.insert(list.begin(), std::make_unique<Counted>(100, destroyed));
            expected.insert(expected.begin(), 100);
            list.insert(list.begin() + list.size() / 2, std::make_unique<Counted>(200, destroyed));
            expected.insert(expected.begin() + static_cast<std::ptrdiff_t>(expected.size() / 2), 200);
            list.erase(list.begin() + 1);
            expected.erase(expected.begin() + 1);
            EXPECT_EQ(destroyed, 1) << count;
            EXPECT_EQ(Values(list), expected) << count;
            ASSERT_EQ(list.size(), expected.size());
            EXPECT_EQ(list.at(0)->value, expected.front());
            EXPECT_EQ(list.back()->value, expected.back());
            EXPECT_THROW((void)list.at(list.size()), std::out_of_range);
        }
        EXPECT_EQ(destroyed, count + 2) << count;
    }
}

} // namespace
