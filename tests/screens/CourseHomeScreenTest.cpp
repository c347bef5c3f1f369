/*
 * Checks the course home screen and its way to the course list and back. Each test changes the
 * stored plan or the configuration before opening a screen, then reads what that screen shows, so
 * data set after opening would not be covered.
 */
#include <string>

#include <nlohmann/json.hpp>

#include "CourseScreensTest.h"
#include "platform/ui/Image.h"
#include "screens/home/CourseGroupUIData.h"
#include "server/PathConfig.h"
#include "support/LogCapture.h"
#include "ui/GameItem.h"

namespace {

using namespace std::chrono_literals;
using json = nlohmann::ordered_json;

class CourseHomeScreenTest : public CourseScreensTest {
protected:
    CourseHomeScreenTest() { CourseGroupUIData::Initialize(); }

    // Fixes the numbers the screen is checked against: a degree of 0.25 must be shown as "25", and
    // the 6 in remainTime as "6". The name and the days are what varies.
    static json PlanOf(const std::string& name, json days) {
        return {{"courseName", name}, {"createdAt", "2024-04-20"}, {"degree", 0.25},
                {"remainTime", 6},    {"roleId", ROLE_ID},         {"courseModel", std::move(days)}};
    }
};

TEST_F(CourseHomeScreenTest, SumsUpThePlanOrOffersToCreateOne) {
    const json ONE_DAY = {
        {{"courseNum", 1}, {"day", 1}, {"route", {{{"haveNotPlay", false}, {"courseNo", 1}, {"path", 1001}}}}}};
    struct Case {
        const char* what;
        json plan;
        bool hasPlan;
        const char* type;
        const char* difficulty;
    };
    // The plan's name is cut after two characters, not bytes: "燃脂达人" gives "燃脂" and "达人", while
    // "减" is too short and leaves the second part empty. A plan without days counts as no plan,
    // even though it has a name.
    const Case CASES[] = {
        {"a plan with days", PlanOf("燃脂达人", ONE_DAY), true, "燃脂", "达人"},
        {"a plan with a short name", PlanOf("减", ONE_DAY), true, "减", ""},
        {"a plan without days", PlanOf("燃脂新手", json::array()), false, "", ""},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        StorePlan(c.plan);
        ASSERT_TRUE(Open("LobbyUI", "CourseUI"));
        Step();
        EXPECT_EQ(IsShown("CourseUI", "btn_courseGroup"), c.hasPlan);
        EXPECT_EQ(IsShown("CourseUI", "btn_creatMyCourse"), !c.hasPlan);
        if (c.hasPlan) {
            EXPECT_EQ(TextOf("CourseUI", "btn_courseGroup/txt_courseType"), c.type);
            EXPECT_EQ(TextOf("CourseUI", "btn_courseGroup/txt_courseDifficulty"), c.difficulty);
            EXPECT_EQ(TextOf("CourseUI", "btn_courseGroup/txt_remain"), "6");
            EXPECT_EQ(TextOf("CourseUI", "btn_courseGroup/txt_completeness"), "25");
        }
        // Closing the screen makes the next case open it afresh with its own stored plan.
        Screen("CourseUI")->GetComponent<UIView>()->Close();
        Step();
    }
}

TEST_F(CourseHomeScreenTest, TheCourseButtonOpensTheCourseListWhichGoesBackHome) {
    ASSERT_TRUE(Open("LobbyUI", "CourseUI"));
    ASSERT_TRUE(Tap("CourseUI", "btn_unit"));
    ASSERT_TRUE(StepUntil([&] { return Screen("UnitUI") != nullptr && Screen("CourseUI") == nullptr; }, WAIT));
    ASSERT_TRUE(Tap("UnitUI", "top/btn_back"));
    EXPECT_TRUE(StepUntil([&] { return Screen("CourseUI") != nullptr && Screen("UnitUI") == nullptr; }, WAIT));
}

TEST_F(CourseHomeScreenTest, ARouteWhosePictureFailedShowsNoMinimapAndTheListWorks) {
    ConfigManager::Instance()->getPath(102)->icon = nullptr; // 森林小径's picture never came
    ASSERT_TRUE(Open("LobbyUI", "UnitUI"));
    ASSERT_TRUE(StepUntil([&] { return Rows<GameItem>("UnitUI", "sv_course").size() == 3; }, WAIT));
    for (GameItem* row : Rows<GameItem>("UnitUI", "sv_course")) {
        SCOPED_TRACE(row->virtualIndex);
        // Route 102 belongs to the second row, index 1, so that row alone must hide its minimap.
        EXPECT_EQ(UiHarness::IsShown(row->gameObject(), "frame/minimap"), row->virtualIndex != 1);
    }
    // The row without a picture is the one tapped, to show that it can still be chosen.
    EXPECT_TRUE(TapRow<GameItem>("UnitUI", "sv_course", 1));
    EXPECT_TRUE(IsShown("UnitUI", "btn_start"));
}

} // namespace
