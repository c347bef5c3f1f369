/*
 * Tests the plan store without opening a screen: which ride comes next, how the chosen type and
 * difficulty form the plan name, and what plan the test server makes of that name. When a plan is
 * created, the request starts in the store, the answer comes back as an event, and the new plan is
 * then read from DataHandler.
 */
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "CourseScreensTest.h"
#include "screens/home/CourseGroupUIData.h"
#include "screens/home/CourseNameText.h"
#include "screens/home/PlanCalendar.h"

namespace {

using json = nlohmann::ordered_json;

class CoursePlanStoreTest : public CourseScreensTest {
protected:
    CoursePlanStoreTest() { CourseGroupUIData::Initialize(); }

    // The flag haveNotPlay is true for a ride that is done, so isDone goes in without being
    // inverted.
    static json Ride(bool isDone, int number, int course) {
        return {{"haveNotPlay", isDone}, {"courseNo", number}, {"path", course}};
    }
    // Callers pass json::array: a braced single value is copied, not listed, by some compilers.
    static json Day(int number, json rides) {
        // A braced list is evaluated from left to right, so the size is read before the rides are
        // moved away.
        return {{"courseNum", rides.size()}, {"day", number}, {"route", std::move(rides)}};
    }
};

TEST_F(CoursePlanStoreTest, TheNextPlanRideIsTheFirstOpenRideInDayOrder) {
    struct Case {
        const char* what;
        json days;
        std::optional<CoursePlanDay> next;
    };
    // The day number decides and not the place in the list, so day 1 wins in the first case
    // although it is listed second. Rides already done are skipped within a day as well: in the
    // second case the answer is day 2, ride 2, course 1003. A plan with no open ride gives no
    // value.
    const Case CASES[] = {
        {"day 2 listed before day 1", json::array({Day(2, json::array({Ride(false, 1, 1003)})), Day(1, json::array({Ride(false, 1, 1001)}))}),
         CoursePlanDay{1, 1, 1001}},
        {"earlier days done, then a day whose first ride is done",
         json::array({Day(1, json::array({Ride(true, 1, 1001)})), Day(2, json::array({Ride(true, 1, 1002), Ride(false, 2, 1003)}))}),
         CoursePlanDay{2, 2, 1003}},
        {"every ride done", json::array({Day(1, json::array({Ride(true, 1, 1001)})), Day(2, json::array({Ride(true, 1, 1002)}))}), std::nullopt},
        {"no day", json::array(), std::nullopt},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        // The degree and the remaining time are the same in all cases, so only the rides can
        // decide the answer.
        StorePlan({{"courseName", "燃脂新手"},
                   {"createdAt", "2024-04-20"},
                   {"degree", 0},
                   {"remainTime", 3},
                   {"roleId", ROLE_ID},
                   {"courseModel", c.days}});
        std::optional<CoursePlanDay> next = CourseGroupUIData::GetCurrentCourseData();
        ASSERT_EQ(next.has_value(), c.next.has_value());
        if (next) {
            EXPECT_EQ(next->day, c.next->day);
            EXPECT_EQ(next->courseNumber, c.next->courseNumber);
            EXPECT_EQ(next->course, c.next->course);
        }
    }
}

TEST_F(CoursePlanStoreTest, TheWizardsChoicesMakeThePlanNameAndAReportClickOnlyRecordsWithoutAScreen) {
    CourseGroupUIData& store = *CourseGroupUIData::Instance();
    int types = 0;
    Subscription typed = store.onTypeItemClick.Subscribe([&] { ++types; });
    store.OnTypeItemClick(0);
    store.OnDifficultyItemClick(1);
    EXPECT_EQ(types, 1);
    EXPECT_EQ(store.CourseType, "燃脂");
    EXPECT_EQ(store.CurrentTypeDescribe, "消耗热量");
    EXPECT_EQ(store.CourseName(), "燃脂达人");
    store.OnTypeItemClick(99); // no such option: empty texts
    // The unknown type empties the first half of the name and leaves the chosen difficulty as it
    // was.
    EXPECT_EQ(store.CourseName(), "达人");

    store.ReportClick(3);
    EXPECT_EQ(store.CurrentShowCourseReportItemVirtualIndex, 3);
}

TEST_F(CoursePlanStoreTest, TheServerComposesAPlanByTypeAndDifficultyAndKeepsOtherNamesAsTheyCome) {
    struct Case {
        const char* name;
        std::size_t days;
        std::size_t ridesPerDay;
    };
    // The fixture plan has one day of two rides; a name of no recipe keeps it under that name.
    for (Case c : {Case{"燃脂达人", 5, 2}, Case{"减压新手", 3, 1}, Case{"晨练", 3, 1}}) {
        SCOPED_TRACE(c.name);
        CourseGroupUIData& store = *CourseGroupUIData::Instance();
        // The name is split here and joined again by the store. 晨练 has only two characters, so all
        // of it becomes the type and the difficulty is empty.
        store.CourseType = CourseNameText::TypeOf(c.name);
        store.CourseDiffculty = CourseNameText::DifficultyOf(c.name);
        // Being empty means that no answer has come yet, which false could not tell from a failed
        // one.
        std::optional<bool> answer;
        Subscription answered =
            store.onCreatCourseGroup.Subscribe([&](bool success, const std::string&) { answer = success; });
        store.CreatCourseGroup({});
        ASSERT_TRUE(StepUntil([&] { return answer.has_value(); }, WAIT));
        EXPECT_TRUE(*answer);
        const ::CourseGroupData* plan = DataHandler::Instance()->CourseGroupData();
        ASSERT_NE(plan, nullptr);
        EXPECT_EQ(plan->courseName, c.name);
        ASSERT_EQ(plan->courseModel.size(), c.days);
        for (const CourseData& day : plan->courseModel)
            EXPECT_EQ(day.route.size(), c.ridesPerDay);
        // The server sets the creation time itself, so the test asks only that the calendar can
        // read it.
        EXPECT_TRUE(PlanCalendar::ParseLocal(plan->createdAt).has_value());
    }
}

} // namespace
