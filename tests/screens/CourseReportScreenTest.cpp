/*
 * Tests the report screen and the home calendar by what they draw from stored records. The report
 * screen shows one report at a time, chosen by a row index kept in CourseGroupUIData: a tap on a
 * date changes the index, and closing the screen sets it back to 0. Expected texts, colours and
 * bar heights follow from the records, so a change to a record needs the matching change in the
 * checks.
 */
#include <string>

#include <nlohmann/json.hpp>

#include "CourseScreensTest.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "screens/home/CourseGroupUIData.h"
#include "screens/home/CourseReportChartItem.h"
#include "screens/home/CourseReportItem.h"
#include "screens/home/DayCourseItem.h"
#include "screens/home/HomeCourseGroupUI.h"

namespace {

using namespace std::chrono_literals;
using json = nlohmann::ordered_json;

class CourseReportScreenTest : public CourseScreensTest {
protected:
    CourseReportScreenTest() { CourseGroupUIData::Initialize(); }

    // Waits for the exact number of bars, which depends on the calorie entries of the report
    // shown. The bars grow into place, so a height read before the extra second could be too
    // small.
    testing::AssertionResult OpenReports(std::size_t bars) {
        if (!Open("LobbyUI", "CourseReportUI"))
            return testing::AssertionFailure() << "no report screen";
        if (!StepUntil([&] { return Rows<CourseReportChartItem>("CourseReportUI", "sv_chart").size() == bars; }, WAIT))
            return testing::AssertionFailure() << "the chart never showed " << bars << " bars";
        StepFor(1s); // the bars have grown
        return testing::AssertionSuccess();
    }
    // Rows are matched by virtualIndex and not by their place in the list. If the row is not
    // drawn, the result is a transparent colour that equals neither black nor white, so the check
    // fails.
    Color DateColour(int row) {
        for (CourseReportItem* item : Rows<CourseReportItem>("CourseReportUI", "sv_report"))
            if (item->virtualIndex == row)
                return item->txt_date->color();
        return Color::Clear();
    }
};

// The two reports differ in what the screen must handle: the first has a large and a zero calorie
// entry, the second has none. The empty list is spelled json::array() because empty braces would
// not make an array.
const json REPORTS = {
    {{"id", 1},
     {"courseName", "燃脂达人"},
     {"createTime", "2024-03-01"},
     {"planDegree", 0.8},
     {"distance", 42.5},
     {"during", 1.5},
     {"list", {{{"burning", 1500}, {"createTime", "2024-03-01"}}, {{"burning", 0}, {"createTime", "2024-03-02"}}}}},
    {{"id", 2},
     {"courseName", "减压新手"},
     {"createTime", "2024-04-01"},
     {"planDegree", 1.0},
     {"distance", 10.0},
     {"during", 0.5},
     {"list", json::array()}}};

TEST_F(CourseReportScreenTest, ShowsTheFirstReportWithItsCalorieBarsAndSwitchesOnATap) {
    StoreRecord("courseReports", REPORTS);
    ASSERT_TRUE(OpenReports(2));
    EXPECT_EQ(TextOf("CourseReportUI", "detail/txt_courseType"), "燃脂");
    EXPECT_EQ(UiHarness::ColorOf(*Screen("CourseReportUI"), "detail/txt_courseType").g, 189 / 255.0f);
    EXPECT_EQ(TextOf("CourseReportUI", "detail/txt_courseDifficulty"), "达人");
    // Hours keep one decimal and kilometres get two, so 42.5 becomes 42.50. The degree of 0.8 is
    // shown as 80, without a percent sign.
    EXPECT_EQ(TextOf("CourseReportUI", "detail/txt_time"), "1.5小时");
    EXPECT_EQ(TextOf("CourseReportUI", "detail/txt_distance"), "42.50公里");
    EXPECT_EQ(TextOf("CourseReportUI", "detail/txt_completeness"), "80");
    EXPECT_FALSE(IsShown("CourseReportUI", "txt_tip"));
    struct Case {
        int bar;
        const char* title;
        float share; // of the full height
    };
    // The entry of 1500 fills the whole height. The entry of 0 keeps a thousandth of it, so its
    // bar does not shrink to nothing. The titles are the month and day of each entry.
    for (Case c : {Case{0, "03-01", 1.0f}, Case{1, "03-02", 0.001f}}) {
        SCOPED_TRACE(c.bar);
        for (CourseReportChartItem* bar : Rows<CourseReportChartItem>("CourseReportUI", "sv_chart"))
            if (bar->virtualIndex == c.bar) {
                EXPECT_EQ(UiHarness::TextOf(bar->gameObject(), "txt_title"), c.title);
                EXPECT_NEAR(bar->rect_percentage->sizeDelta().y, bar->height * c.share, 0.01f);
            }
    }
    // Black marks the date of the report being shown and white the others.
    EXPECT_EQ(DateColour(0), Color::Black());
    EXPECT_EQ(DateColour(1), Color::White());

    ASSERT_TRUE(Tap("CourseReportUI", "sv_report/Viewport/Content/1/btn_date"));
    Step();
    EXPECT_EQ(DateColour(0), Color::White());
    EXPECT_EQ(DateColour(1), Color::Black());
    EXPECT_EQ(TextOf("CourseReportUI", "detail/txt_courseType"), "减压");
    EXPECT_EQ(TextOf("CourseReportUI", "detail/txt_completeness"), "100");
    // With no calorie entry the tip takes the place of the chart.
    EXPECT_TRUE(IsShown("CourseReportUI", "txt_tip")); // no calorie entry
    EXPECT_FALSE(IsShown("CourseReportUI", "sv_chart"));

    // Hidden and opened again: the first report.
    Screen("CourseReportUI")->GetComponent<UIView>()->Close();
    Step();
    // Without this reset the index would still be 1, and the screen would open again on the second
    // report.
    EXPECT_EQ(CourseGroupUIData::Instance()->CurrentShowCourseReportItemVirtualIndex, 0);
    ASSERT_TRUE(OpenReports(2));
    EXPECT_EQ(TextOf("CourseReportUI", "detail/txt_courseType"), "燃脂");
}

TEST_F(CourseReportScreenTest, WithoutReportsItSaysSoAndItsBackOnlyCloses) {
    StoreRecord("courseReports", json::array());
    ASSERT_TRUE(Open("LobbyUI", "CourseReportUI"));
    Step();
    EXPECT_TRUE(IsShown("CourseReportUI", "txt_tip"));
    EXPECT_TRUE(StepUntil([&] { return Traced("toast: 获取课程组信息失败，请稍后重试。"); }, 2s));
    EXPECT_TRUE(Rows<CourseReportItem>("CourseReportUI", "sv_report").empty());
    // The names are taken before the tap, so the final comparison shows that nothing else was
    // opened or closed.
    std::vector<std::string> expected = ScreenNames();
    std::erase(expected, "CourseReportUI");
    StepFor(2s); // the toast has gone
    // The toast has a screen of its own, which may have been in the list when it was taken. It has
    // gone by itself since then, so it must not be expected any more.
    std::erase_if(expected, [](const std::string& name) { return name.starts_with("Prompt"); });
    ASSERT_TRUE(Tap("CourseReportUI", "top/btn_back"));
    Step();
    EXPECT_EQ(ScreenNames(), expected) << "the back button only closes the report screen";
}

TEST_F(CourseReportScreenTest, TheHomeCalendarMarksThePlanDaysOfTheFixturePlan) {
    // The fixture plan: created 2024-04-20 (a Saturday), one day whose first ride is done.
    ASSERT_TRUE(Open("LobbyUI", "HomeCourseGroupUI"));
    Step();
    HomeCourseGroupUI* calendar = Screen("HomeCourseGroupUI")->GetComponent<HomeCourseGroupUI>();
    ASSERT_NE(calendar, nullptr);
    ASSERT_EQ(calendar->daysList.size(), 21u);
    DayCourseItem* first = calendar->daysList.front().Get();
    ASSERT_NE(first, nullptr);
    // 20 April is a Saturday, so the Sunday before it is the 14th. The creation day is then 14 + 6
    // = 20, in cell 6.
    EXPECT_EQ(first->isDayTex->text(), "14");
    DayCourseItem* creation = calendar->daysList[6].Get();
    ASSERT_NE(creation, nullptr);
    EXPECT_EQ(creation->isDayTex->text(), "20");
    EXPECT_TRUE(creation->isCourse->activeSelf());
    // The plan has a single day, so the same cell carries both the start mark and the end mark.
    EXPECT_TRUE(creation->isStart->activeSelf());
    EXPECT_TRUE(creation->isEnd->activeSelf());
    EXPECT_TRUE(creation->CourseOverIma->gameObject().activeSelf()); // long past
    // The other 20 cells lie outside the plan and must stay unmarked.
    for (std::size_t i = 0; i < calendar->daysList.size(); ++i)
        if (i != 6) {
            EXPECT_FALSE(calendar->daysList[i]->isCourse->activeSelf()) << i;
        }
}

} // namespace
