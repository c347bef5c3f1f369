#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "ProfileScreensTest.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "screens/home/Chart.h"
#include "screens/home/ChartItem.h"
#include "screens/home/RoleInfoUI.h"

namespace {

using namespace std::chrono_literals;

const char* const PROFILE = "RoleInfoUI";

// A week with a Monday and a Sunday, a leap February, and no year at all.
const nlohmann::json STATISTICS = {
    {"weekly",
     {{{"burning", 320}, {"distance", 12.5}, {"during", 1.5}, {"currentDate", "2026-03-02"}},
      {{"burning", 500}, {"distance", 30}, {"during", 2}, {"currentDate", "2026-03-08"}}}},
    {"monthly",
     {{{"burning", 100}, {"distance", 250}, {"during", 3}, {"currentDate", "2024-02-10"}},
      {{"burning", 900}, {"distance", 20}, {"during", 1}, {"currentDate", "2024-02-29"}}}},
    {"yearly", nlohmann::json::array()},
    {"total", nlohmann::json::array()}};

// What a test reads back from one drawn bar; the height is in layout units, not in the unit of the
// statistic.
struct Bar {
    std::string label;
    float height = 0;
};

class ProfileChartScreenTest : public ProfileScreensTest {
protected:
    // The records are a parameter so that a derived fixture can run the same helpers on other
    // data.
    explicit ProfileChartScreenTest(const nlohmann::json& statistics = STATISTICS) : ProfileScreensTest(statistics) {}

    // Returns null when the screen does not open. The check here is not fatal, so callers assert
    // the pointer before using it.
    RoleInfoUI* OpenProfile() {
        SignIn();
        LoadStatistics();
        RoleInfoUI* profile = OpenAs<RoleInfoUI>("LobbyUI", PROFILE, 0);
        EXPECT_NE(profile, nullptr);
        StepFor(1s); // the bars grow for half a second
        return profile;
    }

    // Returns the bars in child order. Children without a chart item are skipped, so index 0 is
    // the first day or month whatever else hangs under the chart.
    std::vector<Bar> Bars(const RoleInfoUI& profile) const {
        std::vector<Bar> bars;
        for (GameObject* child : profile.chart->gameObject().Children()) {
            const ChartItem* item = child->GetComponent<ChartItem>();
            if (!item)
                continue;
            bars.push_back({item->txt_title->PlainText(), item->rect_percentage->rect().height});
        }
        return bars;
    }

    // Reads the labels from the largest value down, so the first entry is the scale to divide by.
    std::vector<std::string> Axis() {
        return {TextOf(PROFILE, "statistics/axis/txt_first"), TextOf(PROFILE, "statistics/axis/txt_second"),
                TextOf(PROFILE, "statistics/axis/txt_third"), TextOf(PROFILE, "statistics/axis/txt_fourth")};
    }
};

TEST_F(ProfileChartScreenTest, ShowsTheStandinsRecordOfTheSignedInRider) {
    RoleInfoUI* profile = OpenProfile();
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(TextOf(PROFILE, "card/txt_name"), NAME);
    EXPECT_EQ(TextOf(PROFILE, "card/exp/txt_exp"), "200 / 800");
    // 200 of 800 points gives 0.25, the same pair as in the text above.
    EXPECT_FLOAT_EQ(profile->img_exp->fillAmount(), 0.25f);
    EXPECT_EQ(TextOf(PROFILE, "card/fields/address/txt_address"), "杭州");
    EXPECT_EQ(TextOf(PROFILE, "card/txt_level"), "LV 3");
    EXPECT_EQ(TextOf(PROFILE, "card/fields/height/txt_height"), "175");
    EXPECT_EQ(TextOf(PROFILE, "card/fields/weight/txt_weight"), "70");
    EXPECT_FALSE(IsShown(PROFILE, "card/btn_change")) << "this edition hides the edit hub";
    EXPECT_TRUE(CanTap(PROFILE, "card/img_title"));
}

TEST_F(ProfileChartScreenTest, TheHomeBadgeOpensTheProfileAndItsBackReturnsHome) {
    SignIn();
    LoadStatistics();
    ASSERT_NE(Open("LobbyUI", "HomeUI", 0), nullptr);
    Step();
    ASSERT_TRUE(Tap("HomeUI", "top/userinfo"));
    // Waits for both halves of the change, since one screen may appear before the other has
    // closed.
    ASSERT_TRUE(StepUntil([&] { return Screen(PROFILE) != nullptr && Screen("HomeUI") == nullptr; }, WAIT));
    StepFor(1s);
    EXPECT_EQ(TextOf(PROFILE, "card/txt_name"), NAME);
    EXPECT_EQ(TextOf(PROFILE, "statistics/axis/txt_type"), "卡路里（卡）");
    ASSERT_TRUE(Tap(PROFILE, "top/btn_back"));
    EXPECT_TRUE(StepUntil([&] { return Screen("HomeUI") != nullptr && Screen(PROFILE) == nullptr; }, WAIT));
}

TEST(RoleInfoUIExpTest, TheExperienceBarIsEmptyWhenTheLevelNeedsNoExperience) {
    struct Case {
        int surplus;
        int need;
        float fill;
    };
    // A level that needs 0 points gives an empty bar even with 5 points in hand, which avoids
    // dividing by zero; 800 of 800 fills it.
    const Case CASES[] = {{200, 800, 0.25f}, {0, 800, 0}, {5, 0, 0}, {0, 0, 0}, {800, 800, 1}};
    for (const Case& c : CASES) {
        SCOPED_TRACE(std::to_string(c.surplus) + " / " + std::to_string(c.need));
        EXPECT_FLOAT_EQ(RoleInfoUI::ExpFill(c.surplus, c.need), c.fill);
    }
}

TEST_F(ProfileChartScreenTest, DrawsEachPeriodAndItemFromTheStandinsStatistics) {
    RoleInfoUI* profile = OpenProfile();
    ASSERT_NE(profile, nullptr);
    const float full = 360; // the bar template's height
    struct Case {
        const char* what;
        const char* tap; // under statistics/, none for the first showing
        std::vector<std::string> axis;
        std::size_t bars;
        // bar index, label, share of the full height
        std::vector<std::tuple<std::size_t, std::string, float>> checked;
    };
    // The rows build on one another: each tap changes the period or the item and keeps the other,
    // so reordering them changes what is drawn. Indices start at 0, so February 10th is bar 9, and
    // its empty label shows that not every day is named. For heights, 500 on the scale 800 gives
    // 0.625 of 360, which is 225, while 900 on the same scale stops at the full 360.
    const Case CASES[] = {
        {"week of calories: Monday first, Sunday last, 500 takes the large scale",
         nullptr,
         {"800", "600", "400", "200"},
         7,
         {{0, "一", 320.0f / 800}, {1, "二", 0}, {6, "日", 500.0f / 800}}},
        {"month of calories: a leap February, a value above the scale fills the bar",
         "periods/tgl_month",
         {"800", "600", "400", "200"},
         29,
         {{0, "1", 0}, {9, "", 100.0f / 800}, {28, "29", 1}}},
        {"month of distance: 250 km on the large scale 400",
         "items/tgl_distance",
         {"400", "300", "200", "100"},
         29,
         {{9, "", 0.625f}, {28, "29", 20.0f / 400}}},
        {"year of distance: no records, every bar flat on the small scale",
         "periods/tgl_year",
         {"3000", "2250", "1500", "750"},
         12,
         {{0, "1", 0}, {11, "12", 0}}},
        {"year of time: the year's own small scale", "items/tgl_time", {"120", "90", "60", "30"}, 12, {{5, "6", 0}}},
        {"week of time: the item kept, the week's scale",
         "periods/tgl_week",
         {"4", "3", "2", "1"},
         7,
         {{0, "一", 1.5f / 4}, {6, "日", 2.0f / 4}}},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        // The first row has no tap because it checks what the screen shows on opening: the week of
        // calories.
        if (c.tap) {
            ASSERT_TRUE(Tap(PROFILE, std::string("statistics/") + c.tap));
            StepFor(1s);
        }
        EXPECT_EQ(Axis(), c.axis);
        const std::vector<Bar> bars = Bars(*profile);
        // Fatal, because the rows index into the list below.
        ASSERT_EQ(bars.size(), c.bars);
        for (const auto& [index, label, share] : c.checked) {
            SCOPED_TRACE(index);
            EXPECT_EQ(bars[index].label, label);
            // Half a unit of 360 leaves room for rounding in the layout, yet a wrong scale still
            // fails.
            EXPECT_NEAR(bars[index].height, full * share, 0.5f);
        }
    }
    EXPECT_EQ(TextOf(PROFILE, "statistics/axis/txt_type"), "时长（小时）");
}

class ShippedProfileChartScreenTest : public ProfileChartScreenTest {
protected:
    // The base class needs the records before this object is built, which a static function can
    // supply.
    ShippedProfileChartScreenTest() : ProfileChartScreenTest(ShippedStatistics()) {}

    // The stand-in's shipped record of the fixture rider.
    static nlohmann::json ShippedStatistics() {
        std::ifstream file(Standin::ShippedFixtures("data") / "roles.json");
        const nlohmann::json roles = nlohmann::json::parse(file);
        // The first role with the fixture's id wins. Without one the empty object leaves no
        // records to draw, and the test fails on the bars it expects to be filled.
        for (const nlohmann::json& role : roles)
            if (role.value("roleId", 0) == ROLE_ID)
                return role.at("statistics");
        return nlohmann::json::object();
    }
};

TEST_F(ShippedProfileChartScreenTest, TheShippedMonthAndYearRecordsDrawTheirBars) {
    RoleInfoUI* profile = OpenProfile();
    ASSERT_NE(profile, nullptr);
    struct Case {
        const char* tap;
        std::size_t bars;
        std::vector<std::size_t> filled; // every other bar stays flat
    };
    // Positions count from 0: in the month, 2, 11, 20, 28 and 29 are the 3rd, 12th, 21st, 29th and
    // 30th.
    const Case CASES[] = {
        {"periods/tgl_month", 30, {2, 11, 20, 28, 29}}, // days of April 2024
        {"periods/tgl_year", 12, {0, 1, 2, 3}},         // January to April
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.tap);
        ASSERT_TRUE(Tap(PROFILE, std::string("statistics/") + c.tap));
        StepFor(1s);
        const std::vector<Bar> bars = Bars(*profile);
        ASSERT_EQ(bars.size(), c.bars);
        for (std::size_t i = 0; i < bars.size(); ++i) {
            SCOPED_TRACE(i);
            const bool isFilled = std::find(c.filled.begin(), c.filled.end(), i) != c.filled.end();
            // Checks both directions, so a record drawn on a wrong day fails twice, at the empty
            // place and at the filled one.
            EXPECT_EQ(bars[i].height > 0, isFilled);
        }
    }
}

TEST_F(ProfileChartScreenTest, TurningAToggleOffOrOnAgainKeepsTheChoice) {
    RoleInfoUI* profile = OpenProfile();
    ASSERT_NE(profile, nullptr);
    ASSERT_TRUE(Tap(PROFILE, "statistics/items/tgl_time"));
    StepFor(1s);
    EXPECT_EQ(profile->chart->ItemType(), Chart::TIME);
    // Choosing an item must not disturb the period, which is still the week shown on opening.
    EXPECT_EQ(profile->chart->PeriodType(), Chart::WEEK);
    EXPECT_EQ(profile->txt_time->color(), RoleInfoUI::LABEL_ON);
    EXPECT_EQ(profile->txt_calorie->color(), Color::White());
    ASSERT_TRUE(Tap(PROFILE, "statistics/items/tgl_time")); // on already: a group keeps it on
    StepFor(1s);
    EXPECT_EQ(profile->chart->ItemType(), Chart::TIME);
    // Seven bars after the repeated tap show that the week was neither emptied nor drawn a second
    // time beside the old bars.
    EXPECT_EQ(Bars(*profile).size(), 7u);
}

TEST(ChartDatesTest, MonthsAndWeekdaysOfTheRecordsDates) {
    struct Case {
        const char* date;
        int days;
        int weekday;
    };
    // Weekdays count from Sunday as 0, so 2026-03-08 gives 0 although the chart draws Sunday last.
    // An invalid date therefore needs -1 as its weekday, while 0 is free to mark an invalid month
    // length. Month 13 is refused just like text that is no date.
    const Case CASES[] = {{"2024-02-10", 29, 6}, {"2023-02-01", 28, 3}, {"2026-04-30", 30, 4},
                          {"2026-03-08", 31, 0}, {"2026-13-01", 0, -1}, {"yesterday", 0, -1}};
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.date);
        EXPECT_EQ(Chart::DaysOfMonth(c.date), c.days);
        EXPECT_EQ(Chart::DayOfWeek(c.date), c.weekday);
    }
}

} // namespace
