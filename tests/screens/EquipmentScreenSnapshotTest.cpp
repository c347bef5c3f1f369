/*
 * Draws the equipment screen and the career ladder to SVG files and looks for the expected texts
 * in them. The rider's data is loaded once, then each screen is opened through its home entry,
 * drawn, searched and left again by its back button. The angle brackets around an expected text
 * make it match a whole text element, so a longer label containing it does not count.
 */
#include <string>
#include <vector>

#include "EquipmentScreensTest.h"
#include "ui/ScreenSnapshot.h"

namespace {

class EquipmentScreenSnapshotTest : public EquipmentScreensTest {};

// Each screen as a person would look at it: its tabs, items, marks and buttons are in the
// picture with the stand-in rider's items and rungs.
TEST_F(EquipmentScreenSnapshotTest, TheEquipmentScreenAndTheLadderArePicturesWithTheirItemsAndButtons) {
    struct Case {
        const char* entry;
        const char* screen;
        std::vector<std::string> shown;
    };
    const Case CASES[] = {
        {"bottomUI/equip",
         "EquipmentUI",
         {">装备<", ">服装<", ">自行车<", ">男款<", ">男<", ">基础骑行服（男）<", ">车队套装（男）<", ">使用中<",
          ">未拥有<", ">★★★<"}},
        {"bottomUI/career", "CareerUI", {">生涯<", ">领取<", ">已领取<", ">未解锁<", ">第10级奖励<", ">20<"}},
    };
    Load();
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.screen);
        ASSERT_TRUE(OpenFromHome(c.entry, c.screen));
        StepFor(std::chrono::seconds(1));
        const std::string file = std::string(c.screen) + ".svg";
        ASSERT_TRUE(ScreenSnapshot::Write(data.Path() / file, c.screen));
        const std::string picture = data.Read(file);
        EXPECT_NE(picture.find("<svg"), std::string::npos);
        for (const std::string& text : c.shown)
            EXPECT_NE(picture.find(text), std::string::npos) << c.screen << " lacks " << text;
        ASSERT_TRUE(Tap(c.screen, "top/btn_back"));
        ASSERT_TRUE(StepUntil([&] { return Screen(c.screen) == nullptr && Screen("HomeUI") != nullptr; }, WAIT));
        // Back leads to home, so home is closed too and OpenFromHome can open it anew for the next
        // case.
        Screen("HomeUI")->GetComponent<UIView>()->Close();
        Step(2);
    }
}

} // namespace
