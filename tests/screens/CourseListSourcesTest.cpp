/*
 * Checks that a list of units and a list of games turn the same index into matching entries, with
 * and without looping. The unit list follows its own gameType field, while the game list follows
 * the last unit event raised. One unit with three games gives both lists three entries, so a
 * single table of indexes serves for names, IDs and the way back from data to index.
 */
#include <any>
#include <string>

#include <gtest/gtest.h>

#include "../ride/ShippedConfiguration.h"
#include "base/RestartNotice.h"
#include "platform/core/GameObject.h"
#include "screens/home/UnitUI.h"
#include "server/GameConfigs.h"
#include "server/UnitConfig.h"
#include "support/EngineTest.h"
#include "ui/GameSet.h"
#include "ui/UnitSet.h"

namespace {

class CourseListSourcesTest : public EngineTest {
protected:
    CourseListSourcesTest() { StoreShippedConfiguration(); }
    // This runs before the base fixture is destroyed, so the engine can still take the notice and
    // one more step.
    ~CourseListSourcesTest() override {
        RestartNotice().Raise();
        Step();
    }
};

TEST_F(CourseListSourcesTest, BothSourcesResolveIndexesAlikeWithAndWithoutLooping) {
    UnitSet& units = GameObject::Create("units").AddComponent<UnitSet>();
    GameSet& games = GameObject::Create("games").AddComponent<GameSet>();
    units.gameType = GameType::Course;
    UnitUI::onUnitChanged.Raise(*ConfigManager::Instance()->getUnit(2)); // 1004, 1005, 1006
    ASSERT_EQ(units.Count(), 3);
    ASSERT_EQ(games.Count(), 3);
    struct Case {
        int index;
        bool loop;
        const char* unit; // "(null)" outside
        const char* route;
        int id;
    };
    // With three entries, looping wraps the index into 0 to 2: 3 becomes 0, -1 becomes 2, and -4
    // becomes -4 + 6 = 2. Without looping, an index outside that range gives ID 0, which is also
    // the ID of the first entry, so only the name tells a miss from a hit.
    const Case CASES[] = {
        {0, false, "燃脂入门", "盘山挑战", 0},     {2, false, "合作伙伴专区", "湖畔晨骑", 2},
        {3, false, "(null)", "(null)", 0},         {-1, false, "(null)", "(null)", 0},
        {3, true, "燃脂入门", "盘山挑战", 0},      {-1, true, "合作伙伴专区", "湖畔晨骑", 2},
        {-4, true, "合作伙伴专区", "湖畔晨骑", 2},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(std::to_string(c.index) + (c.loop ? " looping" : ""));
        EXPECT_EQ(units.GetName(c.index, c.loop), c.unit);
        EXPECT_EQ(games.GetName(c.index, c.loop), c.route);
        EXPECT_EQ(units.GetID(c.index, c.loop), c.id);
        EXPECT_EQ(games.GetID(c.index, c.loop), c.id);
        // Data fetched by an index must lead back to the wrapped index. ID and index are equal in
        // this table, so c.id serves for both.
        EXPECT_EQ(units.GetIndex(units.GetData(c.index, c.loop)), std::string(c.unit) == "(null)" ? -1 : c.id);
        EXPECT_EQ(games.GetIndex(games.GetData(c.index, c.loop)), std::string(c.route) == "(null)" ? -1 : c.id);
    }
    EXPECT_EQ(units.GetIndex(std::any(42)), -1) << "not a unit";

    // A type without a list, and champion maps for the room races.
    Configs::UnitConfig none;
    none.gameType = static_cast<int>(GameType::Grade);
    UnitUI::onUnitChanged.Raise(none);
    EXPECT_EQ(games.Count(), 0);
    none.gameType = static_cast<int>(GameType::Champion);
    UnitUI::onUnitChanged.Raise(none);
    EXPECT_EQ(games.Count(), 3);
    // No event follows this assignment, so the unit list has to read gameType at the time of the
    // call.
    units.gameType = GameType::Training;
    EXPECT_EQ(units.GetName(1, false), "自由骑行");
}

} // namespace
