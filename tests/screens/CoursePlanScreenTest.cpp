/*
 * Drives the plan screens by taps, against a test server and a simulated phone: creating a plan,
 * starting its ride, cancelling it, and the cases where the start leads nowhere. Screens and rows
 * appear some frames after a tap or a reply, so the tests wait with StepUntil before they read or
 * tap the next thing. What the screens leave behind is then checked in the shared singletons: the
 * plan in DataHandler, the ride in GameController and the plan day in CoursePlanPosition.
 */
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "CourseScreensTest.h"
#include "platform/core/Clocks.h"
#include "platform/ui/Text.h"
#include "ride/CoursePlanPosition.h"
#include "screens/home/CourseDifficultyItem.h"
#include "screens/home/CourseGroupAnimationUI.h"
#include "screens/home/CourseGroupItem.h"
#include "screens/home/CourseGroupUI.h"
#include "screens/home/CourseGroupUIData.h"
#include "screens/home/CourseTypeItem.h"
#include "screens/home/NotificationManager.h"
#include "screens/home/PlanCalendar.h"
#include "standin/Envelopes.h"
#include "support/EventRecorder.h"
#include "support/LogCapture.h"
#include "ui/LoadUI.h"
#include "ui/UITool.h"

namespace {

using namespace std::chrono_literals;
using json = nlohmann::ordered_json;

class CoursePlanScreenTest : public CourseScreensTest {
protected:
    // The base fixture is complete by now, and no screen is open yet that could ask for these two.
    CoursePlanScreenTest() {
        NotificationManager::Initialize();
        CourseGroupUIData::Initialize();
    }

    // The screen can be there before its rows, so this waits for both. The returned result tells a
    // failing ASSERT_TRUE which of the two was missing.
    testing::AssertionResult OpenPlan() {
        if (!Open("LobbyUI", "CourseGroupUI"))
            return testing::AssertionFailure() << "no plan screen";
        if (!StepUntil([&] { return !Rows<CourseGroupItem>("CourseGroupUI", "sv_courseGroup").empty(); }, WAIT))
            return testing::AssertionFailure() << "no day rows";
        return testing::AssertionSuccess();
    }
    int Answers() const { return static_cast<int>(answers.Count()); }

    // Counts the replies announced since the fixture was built. A test has to compare with a count
    // it took earlier, because opening a screen may already have added some.
    EventRecorder<std::int64_t, const std::string&> answers{HttpUtility::motionNotify};
};

TEST_F(CoursePlanScreenTest, CreatesAPlanByTypeAndDifficultyThenStartsItsFirstRide) {
    // The start button at the end needs a bike: with the bike unlinked it leads to a dialog and
    // not to a ride.
    ASSERT_TRUE(BikeRolls());
    ASSERT_TRUE(Open("LobbyUI", "CourseTypeUI"));
    ASSERT_TRUE(StepUntil([&] { return Rows<CourseTypeItem>("CourseTypeUI", "sv_courseType").size() == 3; }, WAIT));
    EXPECT_TRUE(IsShown("CourseTypeUI", "top/btn_report")); // the rider has a report
    ASSERT_TRUE(Tap("CourseTypeUI", "sv_courseType/Viewport/Content/0/btn_courseType"));
    ASSERT_TRUE(StepUntil([&] { return Screen("CourseDifficultyUI") != nullptr; }, 2s));
    // One more step lets the old screen go after the new one has appeared.
    Step();
    EXPECT_EQ(Screen("CourseTypeUI"), nullptr);
    // This is the description of the first type. Its name, 燃脂, comes back below as the first half
    // of the plan name.
    EXPECT_EQ(TextOf("CourseDifficultyUI", "txt_courseType"), "消耗热量");
    ASSERT_TRUE(StepUntil(
        [&] { return Rows<CourseDifficultyItem>("CourseDifficultyUI", "sv_courseDiffculty").size() == 2; }, WAIT));
    ASSERT_TRUE(Tap("CourseDifficultyUI", "sv_courseDiffculty/Viewport/Content/0/btn_courseDiffculty"));
    ASSERT_TRUE(StepUntil([&] { return Screen("ConfirmUI") != nullptr; }, 2s));
    EXPECT_EQ(Screen("ConfirmUI")->FindChild("panel/content/txt_message")->GetComponent<Text>()->text(),
              "您选择了<color=#33ECC2>燃脂新手课程</color>。");
    ASSERT_TRUE(Tap("ConfirmUI", "panel/btn_right"));
    ASSERT_TRUE(StepUntil([&] { return Screen("CourseGroupAnimationUI") != nullptr; }, 2s));
    // The tip keeps three places after its text and fills them with dots: three spaces at first,
    // then one dot and two spaces after half a second. The length stays the same, so the spaces in
    // the expected texts matter.
    EXPECT_EQ(TextOf("CourseGroupAnimationUI", "txt_tip"), "正在为您挑选课程   ");
    StepFor(0.5s);
    EXPECT_EQ(TextOf("CourseGroupAnimationUI", "txt_tip"), "正在为您挑选课程.  ");
    // The limit is generous because the animation screen comes before the plan screen.
    ASSERT_TRUE(StepUntil([&] { return Screen("CourseGroupUI") != nullptr; }, 20s));

    const ::CourseGroupData* plan = DataHandler::Instance()->CourseGroupData();
    ASSERT_NE(plan, nullptr);
    EXPECT_EQ(plan->courseName, "燃脂新手");
    ASSERT_EQ(plan->courseModel.size(), 3u);
    // A reminder for each plan day whose 10:00 is still ahead: days 2 and 3 always are.
    const std::size_t ahead = PlanCalendar::ReminderTimes(*plan, Clocks::UnixNowMilliseconds()).size();
    // There are three when the test runs before 10:00, as day 1 still counts then, and two later
    // in the day. The expected number is therefore computed and not written down.
    EXPECT_GE(ahead, 2u);
    EXPECT_EQ(android->Notifications().Scheduled().size(), ahead);
    for (const auto& [id, notice] : android->Notifications().Scheduled()) {
        EXPECT_EQ(notice.title, "课程通知");
        EXPECT_EQ(notice.text, "今天燃烧过卡路里了没，教练正等着你哟。");
    }

    ASSERT_TRUE(StepUntil([&] { return Rows<CourseGroupItem>("CourseGroupUI", "sv_courseGroup").size() == 3; }, WAIT));
    EXPECT_EQ(TextOf("CourseGroupUI", "head/txt_courseType"), "燃脂");
    EXPECT_EQ(TextOf("CourseGroupUI", "head/txt_courseDifficulty"), "新手");
    EXPECT_EQ(TextOf("CourseGroupUI", "go_progress/txt_completeness"), "0%");
    ASSERT_TRUE(IsShown("CourseGroupUI", "CurrentPilot")); // course 1001 has coaches
    // Either coach may have been picked, so the choice is read here and compared with the ride's
    // pilot further down.
    const std::int64_t pilot = Screen("CourseGroupUI")->GetComponent<CourseGroupUI>()->coach.Pilot();
    EXPECT_TRUE(pilot == 3001 || pilot == 3002);

    ASSERT_TRUE(Tap("CourseGroupUI", "btn_start"));
    ASSERT_TRUE(RideOpened());
    // A plan ride runs as a DiyCourse, with the course number of the plan's first ride as its game
    // ID.
    EXPECT_EQ(GameController::Instance()->gameType(), GameType::DiyCourse);
    EXPECT_EQ(GameController::Instance()->gameID(), 1001);
    EXPECT_EQ(GameController::Instance()->pilotID(), pilot);
    ASSERT_TRUE(CoursePlanPosition::Instance()->current);
    EXPECT_EQ(CoursePlanPosition::Instance()->current->day, 1);
    EXPECT_EQ(CoursePlanPosition::Instance()->current->courseNumber, 1);
}

TEST_F(CoursePlanScreenTest, CancellingThePlanClearsEveryReminderAndOpensTheCourseHome) {
    // This reminder, one hour ahead, belongs to no plan, so the empty schedule at the end shows
    // that cancelling clears more than the plan's own reminders. It must really be scheduled, or
    // that check would prove nothing.
    ASSERT_FALSE(NotificationManager::Instance()
                     ->SendNotification("课程通知", "x", Clocks::UnixNowMilliseconds() + 3600000, 0, "", "")
                     .empty());
    ASSERT_TRUE(OpenPlan());
    ASSERT_TRUE(Tap("CourseGroupUI", "btn_cancel"));
    ASSERT_TRUE(StepUntil([&] { return Screen("ConfirmUI") != nullptr; }, 2s));
    EXPECT_EQ(TextOf("ConfirmUI", "panel/content/txt_message"), CourseGroupUI::CANCEL_QUESTION);
    ASSERT_TRUE(Tap("ConfirmUI", "panel/btn_right"));
    // Both screens can exist for a moment, so the wait asks for the new one to be there and the
    // old one to be gone.
    ASSERT_TRUE(StepUntil([&] { return Screen("CourseUI") != nullptr && Screen("CourseGroupUI") == nullptr; }, WAIT));
    EXPECT_TRUE(android->Notifications().Scheduled().empty());
    EXPECT_EQ(DataHandler::Instance()->CourseGroupData(), nullptr);
}

TEST_F(CoursePlanScreenTest, EveryRefusalOrDetourGivesThePlanStartButtonBack) {
    struct Case {
        const char* what;
        bool isRefused;
    };
    // The refusal comes last: its server route stays for the rest of the test.
    for (Case c : {Case{"现在就去", false}, Case{"refused by the server", true}}) {
        SCOPED_TRACE(c.what);
        // There are two ways to miss the ride: the server answers the check with a failure, or no
        // bike is linked. Both have to end with a usable start button.
        if (c.isRefused)
            server->GameApi().Add("POST", "/courses/checkMyCourse", [](const standin::ApiRequest&) {
                return standin::MotionData::Fail(standin::MotionCode::REQUEST_ERROR, "今天的课程已完成");
            });
        else
            ASSERT_TRUE(UnlinkBike());
        ASSERT_TRUE(OpenPlan());
        ASSERT_TRUE(Tap("CourseGroupUI", "btn_start"));
        if (c.isRefused) {
            // A refusal is a failed envelope: the toast, and the reply notice's dialog with the same words.
            ASSERT_TRUE(StepUntil([&] { return Traced("toast: 今天的课程已完成") && Screen("ConfirmUI"); }, WAIT));
            EXPECT_EQ(TextOf("ConfirmUI", "panel/content/txt_message"), "今天的课程已完成");
            ASSERT_TRUE(Tap("ConfirmUI", "panel/btn_right"));
            // The dialog has to be gone before the button beneath it is checked.
            ASSERT_TRUE(StepUntil([&] { return !Screen("ConfirmUI"); }, WAIT));
        } else {
            ASSERT_TRUE(StepUntil([&] { return Screen("ConfirmUI") != nullptr; }, WAIT));
            ASSERT_TRUE(Tap("ConfirmUI", "panel/btn_right"));
        }
        Step();
        // A start button left locked would strand the rider on this screen. A GameController would
        // mean that a ride had begun after all.
        EXPECT_TRUE(CanTap("CourseGroupUI", "btn_start"));
        EXPECT_EQ(GameController::Instance(), nullptr);
        // Closing the screen makes the next pass open a new one, with no state left over from this
        // pass.
        Screen("CourseGroupUI")->GetComponent<UIView>()->Close();
        Step();
    }
}

TEST_F(CoursePlanScreenTest, AnAnswerAfterThePlanScreenClosedDoesNothing) {
    ASSERT_TRUE(OpenPlan());
    // The reply is held back so that the screen can close while its request is under way. The
    // order matters: the server must hold the request before the screen closes, and the reply is
    // released only after that.
    server->Faults().Set(standin::StandinServer::GamePath("/courses/checkMyCourse"), standin::Fault::Stall(60s));
    ASSERT_TRUE(Tap("CourseGroupUI", "btn_start"));
    ASSERT_TRUE(StepUntil([&] { return server->Faults().StalledCount() == 1; }, WAIT));
    // Taken while the reply is still held, so the wait below ends with a reply that came later.
    const int before = Answers();
    Screen("CourseGroupUI")->GetComponent<UIView>()->Close();
    Step();
    server->Faults().ReleaseHeld();
    ASSERT_TRUE(StepUntil([&] { return Answers() > before; }, WAIT));
    // The checks below are for things that must not happen, so a late handler gets another second
    // in which to do them.
    StepFor(1s);
    EXPECT_EQ(Screen("ConfirmUI"), nullptr);
    EXPECT_EQ(GameController::Instance(), nullptr);
    EXPECT_FALSE(root().loading());
    EXPECT_FALSE(CoursePlanPosition::Instance() && CoursePlanPosition::Instance()->current);
    // There may be no busy panel at all, which is as good as a hidden one.
    LoadUI* panel = UITool::loadUI();
    EXPECT_FALSE(panel && panel->gameObject().activeSelf()) << "the busy panel stayed up";
}

TEST_F(CoursePlanScreenTest, APlanRideWhoseCourseNamesNothingHidesItsSlotAndTheScreenWorks) {
    // One day with two rides: the first is done, the second names course 9999, which has no
    // configuration.
    StorePlan({{"courseName", "燃脂新手"},
               {"createdAt", "2024-04-20 08:00:00"},
               {"degree", 0.5},
               {"remainTime", 2},
               {"roleId", ROLE_ID},
               {"courseModel",
                {{{"courseNum", 2},
                  {"day", 1},
                  {"route",
                   {{{"haveNotPlay", true}, {"courseNo", 1}, {"path", 1001}},
                    {{"haveNotPlay", false}, {"courseNo", 2}, {"path", 9999}}}}}}}});
    // The capture starts before the screen opens because the message comes while the rows are
    // filled. A count of one also shows that it is not repeated.
    LogCapture log;
    ASSERT_TRUE(OpenPlan());
    EXPECT_FALSE(IsShown("CourseGroupUI", "sv_courseGroup/Viewport/Content/0/route2"));
    EXPECT_TRUE(IsShown("CourseGroupUI", "sv_courseGroup/Viewport/Content/0/route1"));
    EXPECT_EQ(log.CountContaining("course 9999 has no configuration"), 1);
    // The stored degree of 0.5 is shown as a percentage, and the ride without a configuration does
    // not change it.
    EXPECT_EQ(TextOf("CourseGroupUI", "go_progress/txt_completeness"), "50%");
    // Day 1 of a plan is its creation date, so the row shows 20 April.
    EXPECT_EQ(TextOf("CourseGroupUI", "sv_courseGroup/Viewport/Content/0/left/txt_date"), "04-20");
    EXPECT_TRUE(CanTap("CourseGroupUI", "btn_cancel"));
}

} // namespace
