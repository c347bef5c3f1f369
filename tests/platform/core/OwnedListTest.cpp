/*
 * Checks that TakeOwned finds an item by its address, moves its unique_ptr out of the list and
 * closes the gap without reordering the rest. Numbers builds lists whose values equal their
 * starting positions, so Values shows at once which item left and whether the others kept their
 * order.
 */
#include "platform/core/OwnedList.h"

#include <memory>
#include <vector>

#include <gtest/gtest.h>

namespace {

std::vector<std::unique_ptr<int>> Numbers(int count) {
    std::vector<std::unique_ptr<int>> list;
    for (int i = 0; i < count; ++i)
        list.push_back(std::make_unique<int>(i));
    return list;
}

std::vector<int> Values(const std::vector<std::unique_ptr<int>>& list) {
    std::vector<int> values;
    for (const auto& item : list)
        values.push_back(*item);
    return values;
}

TEST(OwnedListTest, TakesTheItemItselfAndKeepsTheOthersInOrder) {
    struct Case {
        int index;
        std::vector<int> left;
    };
    const Case CASES[] = {{0, {1, 2, 3}}, {1, {0, 2, 3}}, {2, {0, 1, 3}}, {3, {0, 1, 2}}};
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.index);
        std::vector<std::unique_ptr<int>> list = Numbers(4);
        const int* wanted = list[static_cast<std::size_t>(c.index)].get();
        // The address was noted beforehand, so the next check proves that the very same object
        // came out and not an equal copy.
        std::unique_ptr<int> taken = TakeOwned(list, *wanted);
        EXPECT_EQ(taken.get(), wanted);
        EXPECT_EQ(Values(list), c.left);
    }
}

TEST(OwnedListTest, AnItemTheListDoesNotHoldIsNotTakenAndNothingMoves) {
    std::vector<std::unique_ptr<int>> list = Numbers(3);
    const int elsewhere = 1; // equal in value, but not one of the list's own
    EXPECT_EQ(TakeOwned(list, elsewhere), nullptr);
    EXPECT_EQ(Values(list), (std::vector<int>{0, 1, 2}));
    std::vector<std::unique_ptr<int>> empty;
    EXPECT_EQ(TakeOwned(empty, elsewhere), nullptr);
}

TEST(OwnedListTest, EmptyingFromTheBackTakesEveryItem) {
    std::vector<std::unique_ptr<int>> list = Numbers(100);
    for (int expected = 99; expected >= 0; --expected) {
        // The argument refers to an item inside the list being changed; the integer itself lives
        // on in taken.
        std::unique_ptr<int> taken = TakeOwned(list, *list.back());
        ASSERT_TRUE(taken);
        EXPECT_EQ(*taken, expected);
    }
    EXPECT_TRUE(list.empty());
}

} // namespace
