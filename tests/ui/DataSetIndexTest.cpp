/*
 * Checks how a StringSet turns an index into an item, a name and an ID, and how it finds the index
 * of a value. The tests fill `dataSet` directly and compare the lookups for indices inside,
 * outside and wrapped around the list.
 */
#include <any>
#include <string>

#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "support/EngineTest.h"
#include "ui/StringSet.h"

namespace {

class DataSetIndexTest : public EngineTest {
protected:
    StringSet& Source(std::vector<std::string> texts) {
        StringSet& source = GameObject::Create("Source").AddComponent<StringSet>();
        source.dataSet = std::move(texts);
        return source;
    }
};

TEST_F(DataSetIndexTest, IndicesWrapWhenLoopingAndOthersOutsideGiveNothing) {
    StringSet& source = Source({"a", "b", "c"});
    struct Case {
        int idx;
        bool loop;
        const char* name; // "" for none.
        int id;
    };
    // With three items, looping takes the index modulo 3 into 0..2: 5 gives 2, and -4 gives 2 as
    // well, although C++ has -4 % 3 as -1. The ID for no item is 0, the same as that of "a", so
    // the ID alone cannot tell them apart.
    const Case CASES[] = {
        {0, false, "a", 0}, {2, false, "c", 2}, {3, false, "", 0},  {-1, false, "", 0}, {-1, true, "c", 2},
        {5, true, "c", 2},  {-4, true, "c", 2}, {-3, true, "a", 0}, {6, true, "a", 0},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(std::to_string(c.idx) + (c.loop ? " looping" : ""));
        std::any data = source.GetData(c.idx, c.loop);
        EXPECT_EQ(data.has_value(), *c.name != '\0');
        EXPECT_EQ(source.GetName(c.idx, c.loop), c.name);
        EXPECT_EQ(source.GetID(c.idx, c.loop), c.id);
    }
}

TEST_F(DataSetIndexTest, AnEmptySourceGivesNothingEvenWhenLooping) {
    StringSet& source = Source({});
    EXPECT_EQ(source.Count(), 0);
    // With a count of 0 there is nothing to wrap to, so the empty case has to be settled before
    // any division by the count.
    EXPECT_FALSE(source.GetData(0, true).has_value());
    EXPECT_EQ(source.GetID(4, true), 0);
    EXPECT_EQ(source.GetName(-1, true), "");
}

TEST_F(DataSetIndexTest, GetIndexFindsTheFirstEqualTextAndRejectsOtherValues) {
    StringSet& source = Source({"x", "y", "x"});
    // "x" stands at 0 and 2, and the first match wins. A missing text, a value of another type and
    // an empty value all give -1.
    EXPECT_EQ(source.GetIndex(std::string("x")), 0);
    EXPECT_EQ(source.GetIndex(std::string("y")), 1);
    EXPECT_EQ(source.GetIndex(std::string("z")), -1);
    EXPECT_EQ(source.GetIndex(3), -1);
    EXPECT_EQ(source.GetIndex(std::any{}), -1);
}

} // namespace
