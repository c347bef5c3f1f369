/*
 * Exercises the list of unseen equipment on its way from a fetch to the settings and back. The
 * marks are stored as one comma-separated text under the role id, so the tests compare both the
 * list in memory and the stored text. One fixture works on the equipment the hub has fetched, the
 * other on bare records with settings in a temporary folder. The last test touches no settings and
 * only reads worn items and gender from fields set by hand.
 */
#include <gtest/gtest.h>

#include "platform/store/DataFolder.h"
#include "platform/store/Settings.h"
#include "server/DataHubTest.h"
#include "server/EquipData.h"
#include "support/TempDir.h"

namespace {

class EquipDataMarksTest : public DataHubTest {
protected:
    // Returns a reference into the hub, so a test takes it anew after a further fetch. An answer
    // of either kind ends the wait; the null check then shows whether data arrived.
    EquipData& FetchEquip() {
        bool isAnswered = false;
        hub->GetEquip([&](bool) { isAnswered = true; }, {});
        EXPECT_TRUE(PumpUntil([&] { return isAnswered; }, WAIT_BOUND));
        EXPECT_NE(hub->Equip(), nullptr);
        return *hub->Equip();
    }
};

TEST_F(EquipDataMarksTest, UnseenItemsAreStoredUnderTheRoleIdAndComeBackWithTheNextFetch) {
    Settings::SetString("10002", "2101"); // another role's marks
    EquipData& equip = FetchEquip();
    EXPECT_TRUE(equip.newEquipments.empty());

    equip.AddEquipment("1103");
    equip.AddEquipment("1501"); // owned already: nothing happens
    equip.AddEquipment("1104");
    EXPECT_EQ(Settings::GetString("10001"), "1103,1104");
    EXPECT_TRUE(equip.IsNew("1103"));
    EXPECT_FALSE(equip.IsNew("1501"));
    EXPECT_EQ(equip.Equipments().size(), 8u);

    equip.Visit("1103");
    equip.Visit("9999"); // not unseen: nothing stored
    EXPECT_EQ(Settings::GetString("10001"), "1104");

    Settings::Reload(); // read back from the file
    EquipData& again = FetchEquip();
    // 1103 was visited and so left the stored text; 1104 alone remains.
    EXPECT_EQ(again.newEquipments, std::vector<std::string>{"1104"});
    EXPECT_FALSE(again.IsNew("2101"));
    EXPECT_EQ(Settings::GetString("10002"), "2101");
}

// Settings in a folder of the test's own.
class EquipDataCacheTest : public ::testing::Test {
protected:
    EquipDataCacheTest() {
        // The folder is set before the reload, so that the reload reads from this test's folder
        // and not from the one set earlier.
        DataFolder::Set(folder.Path());
        Settings::Reload();
    }
    ~EquipDataCacheTest() override { Settings::Reload(); }

    TempDir folder;
};

TEST_F(EquipDataCacheTest, ReadsTheStoredListSkippingEmptyPiecesAndWritesItBack) {
    struct Case {
        const char* stored;
        std::vector<std::string> marks;
        const char* written;
    };
    const Case CASES[] = {{"", {}, ""},
                          {"7", {"7"}, "7"},
                          {",1103,,1104,", {"1103", "1104"}, "1103,1104"},
                          {"a,b,c", {"a", "b", "c"}, "a,b,c"}};
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.stored);
        Settings::SetString("42", c.stored);
        EquipData equip;
        equip.roleID = 42;
        // A leftover mark shows that loading replaces the list: with an empty stored text the
        // result is empty, not stale.
        equip.newEquipments = {"stale"};
        equip.LoadCache();
        EXPECT_EQ(equip.newEquipments, c.marks);
        equip.SaveCache();
        EXPECT_EQ(Settings::GetString("42"), c.written);
    }
}

TEST(EquipDataTest, WornItemsReadZeroWhereTheyAreMissing) {
    struct Case {
        const char* equipments;
        std::int64_t cloth;
        std::int64_t bike;
    };
    // Position decides: the first piece is the cloth and the second the bike. In x,1101 the first
    // piece is no number and reads 0, yet 1101 stays the bike.
    const Case CASES[] = {{"", 0, 0}, {"1501", 1501, 0}, {"1501,1101", 1501, 1101}, {"x,1101", 0, 1101}};
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.equipments);
        EquipData equip;
        equip.equipments = c.equipments;
        EXPECT_EQ(equip.ClothID(), c.cloth);
        EXPECT_EQ(equip.BikeID(), c.bike);
    }
    EquipData male;
    for (const char* gender : {"男", "0"}) {
        male.gender = gender;
        EXPECT_TRUE(male.IsMale()) << gender;
    }
    male.gender = "1";
    EXPECT_FALSE(male.IsMale());
}

} // namespace
