/*
 * Checks how two picker row sources turn an index into a name and an id, and a value back into an
 * index. The range test changes one RangeSet's bounds and step as it goes, so later expectations
 * depend on the settings made just above them. The city test first reads an empty CitySet, then
 * fills its dataSet by hand and looks rows up by record, by name and by position.
 */
#include <any>
#include <string>

#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "support/EngineTest.h"
#include "ui/CitySet.h"
#include "ui/RangeSet.h"

namespace {

class PickerSetTest : public EngineTest {};

TEST_F(PickerSetTest, ARangeNamesItsRowsAndClampsItsValuesAndALoopAddsARowOnEitherSide) {
    RangeSet& range = GameObject::Create("Range").AddComponent<RangeSet>();
    range.min = 100;
    range.max = 110;
    range.step = 1;
    EXPECT_EQ(range.Count(), 11);
    struct Case {
        int idx;
        bool loop;
        const char* name;
        int data;
        int id;
    };
    // With looping, the 11 rows gain "110+" at 11 and "100-" at -1, which makes a cycle of 13.
    // Index 12 therefore equals -1, 13 comes back to 0, and -2 lands on 11. On the two extra rows
    // the value stays clamped to 100 or 110 while the id runs on to 99 or 111.
    const Case CASES[] = {
        {0, false, "100", 100, 100},  {10, false, "110", 110, 110},  {-1, true, "100-", 100, 99},
        {11, true, "110+", 110, 111}, {12, true, "100-", 100, 99},   {13, true, "100", 100, 100},
        {-2, true, "110+", 110, 111}, {25, false, "110+", 110, 111},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(testing::Message() << c.idx << (c.loop ? " looping" : ""));
        EXPECT_EQ(range.GetName(c.idx, c.loop), c.name);
        EXPECT_EQ(std::any_cast<int>(range.GetData(c.idx, c.loop)), c.data);
        EXPECT_EQ(range.GetID(c.idx, c.loop), c.id);
    }
    range.max = 200;
    range.step = 5;
    // The index is the distance from min in steps: (150 - 100) / 5 = 10.
    EXPECT_EQ(range.GetIndex(150), 10);
    EXPECT_EQ(range.GetIndex(152), -1) << "not on a step";
    EXPECT_EQ(range.GetIndex(205), -1) << "past the end";
    EXPECT_EQ(range.GetIndex(std::string("150")), -1) << "not a number";
    range.step = 0;
    // With the step counted as 1, 100 to 200 inclusive gives 101 rows.
    EXPECT_EQ(range.Count(), 101) << "a step below 1 counts as 1";
}

TEST_F(PickerSetTest, ACityIsFoundByItsIdOrItsNameAndAnythingElseIsNotThere) {
    CitySet& cities = GameObject::Create("Cities").AddComponent<CitySet>();
    EXPECT_EQ(cities.Count(), 0) << "no configuration store, no cities";
    cities.dataSet = {{11, "北京"}, {22, "上海"}, {33, "广州"}};
    EXPECT_EQ(cities.GetIndex(City{22, "another record of it"}), 1);
    EXPECT_EQ(cities.GetIndex(std::string("广州")), 2);
    EXPECT_EQ(cities.GetIndex(City{44, "北京"}), -1) << "the id decides for a record";
    EXPECT_EQ(cities.GetIndex(7), -1);
    // Cities wrap over their own three rows with no extra ones, so -1 is the last city.
    EXPECT_EQ(cities.GetID(-1, true), 33);
    // Without looping, a position past the end yields empty defaults and a null item.
    EXPECT_EQ(cities.GetName(3, false), "");
    EXPECT_EQ(cities.GetID(3, false), 0);
    ASSERT_NE(cities.Item(0), nullptr);
    EXPECT_EQ(cities.Item(0)->name, "北京");
    EXPECT_EQ(cities.Item(3), nullptr);
}

} // namespace
