#include <algorithm>
#include <chrono>
#include <future>
#include <string>
#include <vector>

#include "HomeHubTest.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScriptRegistry.h"
#include "playback/SoundManager.h"
#include "playback/SoundPlayer.h"
#include "ride/GameController.h"
#include "screens/home/CourseGroupUIData.h"
#include "screens/home/HomeUI.h"
#include "server/CourseRecords.h"
#include "standin/Envelopes.h"
#include "support/LogCapture.h"
#include "ui/UIView.h"

namespace {

using namespace std::chrono_literals;

const char* const HOME = "HomeUI";

class HomeHubScreenTest : public HomeHubTest {
protected:
    // The plan check answers only when the test lets it, so a test can act while it is out.
    void HoldPlanCheck(std::shared_future<void> release, bool isAllowed, std::string message) {
        // The handler keeps its own copy of the shared future, so it can wait on it after this
        // method has returned. With a promise that is already fulfilled it answers at once.
        server->GameApi().Add("POST", "/courses/checkMyCourse",
                              [release, isAllowed, message](const standin::ApiRequest&) {
                                  release.wait_for(10s); // bounds only a broken test
                                  // A refusal is a failed envelope; a success's flag is not read.
                                  if (!isAllowed)
                                      return standin::MotionData::Fail(standin::MotionCode::REQUEST_ERROR, message);
                                  standin::MotionData reply = standin::MotionData::Ok(false);
                                  reply.message = message;
                                  return reply;
                              });
    }
    std::size_t PlanChecks() const {
        return server->Requests().CountForPath(standin::StandinServer::GamePath("/courses/checkMyCourse"));
    }
};

TEST_F(HomeHubScreenTest, ShowsTheWeeklyTotalsTheBadgeTheRedDotAndThePlanPanelFromTheHub) {
    Load();
    HomeUI* home = OpenAs<HomeUI>("LobbyUI", HOME, 0);
    ASSERT_NE(home, nullptr);
    Step();
    // The fixture's week: 12.5 + 7.25 km, 42 + 25.5 h as the server sends them, 320 + 180 kcal.
    EXPECT_EQ(TextOf(HOME, "leftUI/total_distancetext/DistanceText"), "19.75公里");
    EXPECT_EQ(TextOf(HOME, "leftUI/total_duringtext/DuringText"), "67.5小时");
    EXPECT_EQ(TextOf(HOME, "leftUI/total_burningtext/BurningText"), "500千卡");
    // Seven characters and more show the first six, cut between whole characters.
    EXPECT_EQ(TextOf(HOME, "top/userinfo/txt_name"), "骑手小王子很...");
    EXPECT_EQ(TextOf(HOME, "top/userinfo/txt_lv"), "12");
    // Only this copy is changed and handed to the event; the account itself keeps the old name.
    // The new name and level on the badge can therefore only have come through the event.
    RoleInfo renamed = *AccountManager::Instance()->Current();
    renamed.userName = "Lin";
    renamed.level = 13;
    AccountManager::onRoleUpdate.Raise(&renamed);
    EXPECT_EQ(TextOf(HOME, "top/userinfo/txt_name"), "Lin") << "the badge follows the account";
    EXPECT_EQ(TextOf(HOME, "top/userinfo/txt_lv"), "13");
    EXPECT_TRUE(IsShown(HOME, "bottomUI/friends/dot")) << "the fixture rider has a friend request";
    EXPECT_TRUE(IsShown(HOME, "rightUI/courseGroup"));
    EXPECT_TRUE(CanTap(HOME, "rightUI/startCoursebtn"));
    EXPECT_FALSE(IsShown(HOME, "rightUI/craateCoursebtn"));
    // Asserted because the lines below read through the optional. The plan's next ride is route 2
    // of day 1, course 1002, which is also the course the missing picture is logged for further
    // down.
    ASSERT_TRUE(home->CurrentCourseData().has_value());
    EXPECT_EQ(home->CurrentCourseData()->day, 1);
    EXPECT_EQ(home->CurrentCourseData()->courseNumber, 2) << "the first route of day 1 is done";
    EXPECT_EQ(home->CurrentCourseData()->course, 1002);
}

// Load() is left out, so there are neither totals nor a plan. The labels keep the template's own
// text, without units, and the create button is offered in place of the start button.
TEST_F(HomeHubScreenTest, AnEmptyHubLeavesTheTemplatesLabelsOffersAPlanAndTheScreenWorks) {
    LogCapture log;
    ASSERT_NE(OpenHome(), nullptr);
    Step();
    EXPECT_EQ(log.CountContaining("no weekly ride totals"), 1);
    EXPECT_EQ(TextOf(HOME, "leftUI/total_distancetext/DistanceText"), "0.00");
    EXPECT_EQ(TextOf(HOME, "leftUI/total_burningtext/BurningText"), "0");
    EXPECT_FALSE(IsShown(HOME, "rightUI/startCoursebtn"));
    EXPECT_FALSE(IsShown(HOME, "bottomUI/friends/dot"));
    EXPECT_TRUE(CanTap(HOME, "rightUI/craateCoursebtn"));
    ASSERT_TRUE(Tap(HOME, "bottomUI/setting"));
    ASSERT_TRUE(StepUntil([&] { return Screen("SettingUI") != nullptr; }, 2s));
}

TEST_F(HomeHubScreenTest, APlanCourseWithoutItsRoutePictureKeepsTheButtonsOwnWithOneLogLine) {
    Load();
    // Capturing starts before home opens, since the line is written during the opening or the
    // frame after it. The missing picture must not cost the rider the button, which stays
    // tappable.
    LogCapture log;
    ASSERT_NE(OpenHome(), nullptr);
    Step();
    EXPECT_EQ(log.CountContaining("no route picture for the plan's course 1002"), 1);
    EXPECT_EQ(UiHarness::SpriteOf(*Screen(HOME), "rightUI/startCoursebtn"), "");
    EXPECT_TRUE(CanTap(HOME, "rightUI/startCoursebtn"));
}

TEST_F(HomeHubScreenTest, AHeadPictureThatFailsToDownloadLeavesTheBuiltInHeadWithOneLogLine) {
    AccountManager::Instance()->current->headIcon = server->GameApiUrl() + "/no/such/head.png";
    LogCapture log;
    ASSERT_NE(OpenHome(), nullptr);
    Step();
    ASSERT_TRUE(StepUntil([&] { return log.CountContaining("no head picture for the badge") > 0; }, 10s));
    // The wait above ends at the first line; another half second would let a repeated one appear,
    // so the count of exactly 1 means something.
    StepFor(0.5s);
    EXPECT_EQ(log.CountContaining("no head picture for the badge"), 1);
    EXPECT_NE(UiHarness::SpriteOf(*Screen(HOME), "top/userinfo/img_head").find("manhead"), std::string::npos);
    ASSERT_TRUE(Tap(HOME, "bottomUI/setting")) << "the screen works on";
}

TEST_F(HomeHubScreenTest, TheSettingEntryOpensItsScreenAndHomeClosesOnceItIsShown) {
    ASSERT_NE(OpenHome(), nullptr);
    Step();
    ASSERT_TRUE(Tap(HOME, "bottomUI/setting"));
    EXPECT_FALSE(CanTap(HOME, "bottomUI/setting")) << "the entry answers once";
    // Both conditions are awaited together, since the new screen may appear some frames before
    // home goes away.
    ASSERT_TRUE(StepUntil([&] { return Screen("SettingUI") != nullptr && Screen(HOME) == nullptr; }, 2s));
    EXPECT_TRUE(Traced("screen opened: LobbyUI/SettingUI"));
}

TEST_F(HomeHubScreenTest, AnEntryClicksOnceAndTheFriendsEntryNotAtAll) {
    SoundManager& sound = SoundManager::Initialize();
    bool isLoaded = false;
    // The callback reports progress, and loading is over once the count has reached the total.
    sound.LoadData([&](int total, int count) { isLoaded = count == total; });
    ASSERT_TRUE(StepUntil([&] { return isLoaded; }, 5s));
    ASSERT_NE(sound.ButtonClick(), nullptr) << "the shipped click";
    // Each click is a one-shot player of its own below the sound service.
    auto clicks = [&sound] {
        // One local list supplies both iterators, so begin and end belong to the same container.
        const std::vector<GameObject*> players = sound.gameObject().Children();
        return std::count_if(players.begin(), players.end(),
                             [](GameObject* player) { return player->GetComponent<SoundPlayer>() != nullptr; });
    };
    struct Case {
        const char* button;
        long clicks;
    };
    for (const Case c : {Case{"bottomUI/setting", 1}, Case{"bottomUI/friends", 0}}) {
        SCOPED_TRACE(c.button);
        ASSERT_NE(OpenHome(), nullptr);
        Step();
        // The difference is what counts, as players from an earlier round may still be there. It
        // is taken right after the tap, before StepFor gives a one-shot player time to finish and
        // go.
        const long before = clicks();
        ASSERT_TRUE(Tap(HOME, c.button));
        EXPECT_EQ(clicks() - before, c.clicks);
        StepFor(1s);
        // Closes whatever is open, be it home or the entry's screen, so the next round starts from
        // a fresh home. A screen without a UIView is passed over.
        for (const std::string& name : ScreenNames())
            if (UIView* view = Screen(name) ? Screen(name)->GetComponent<UIView>() : nullptr)
                view->Close();
        Step();
    }
}

// Every entry's screen replaced by a template whose script class this build does not have, as a
// screen of a later edition would be: the shipped screens all open, so only these can show it.
class HomeHubUnbuiltScreensTest : public HomeHubTest {
protected:
    HomeHubUnbuiltScreensTest() : HomeHubTest({UNBUILT_SCREENS_ASSETS_DIR}) {}
};

TEST_F(HomeHubUnbuiltScreensTest, AnEntryWhoseScreenIsNotThereLogsOneLineAndStaysUsable) {
    struct Case {
        const char* button;
        const char* screen;
    };
    const Case CASES[] = {
        {"bottomUI/course", "CourseUI"},
        {"bottomUI/competition", "MatchUI"},
        {"bottomUI/training", "FreeCycleUI"},
        {"bottomUI/equip", "EquipmentUI"},
        {"bottomUI/career", "CareerUI"},
        {"bottomUI/ranking", "RankUI"},
        {"bottomUI/friends", "FriendUI"},
        {"top/userinfo", "RoleInfoUI"},
        {"rightUI/craateCoursebtn", "CourseTypeUI"},
    };
    // Home is opened once for all the rows, so each row also shows that the failed openings before
    // it left the screen working.
    ASSERT_NE(OpenHome(), nullptr);
    Step();
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.button);
        ClearTrace();
        ASSERT_TRUE(Tap(HOME, c.button));
        ASSERT_TRUE(StepUntil([&] { return Traced(std::string("screen not available: ") + c.screen); }, 2s));
        // Counts the line for any screen name, not just the expected one, so a second attempt or a
        // wrong target fails as well. ClearTrace() above keeps the earlier rows out of the count.
        EXPECT_EQ(std::count_if(TraceLines().begin(), TraceLines().end(),
                                [](const std::string& line) { return line.starts_with("screen not available"); }),
                  1);
        EXPECT_TRUE(CanTap(HOME, c.button)) << "the entry is given back";
        EXPECT_NE(Screen(HOME), nullptr);
        EXPECT_EQ(Screen(c.screen), nullptr);
    }
}

TEST_F(HomeHubScreenTest, ARefusedPlanRideShowsTheServersWordsAndKeepsTheStartButtonOff) {
    Load();
    // Fulfilled before the tap, so the refusal comes without delay; this test is about the answer
    // and not its timing.
    std::promise<void> release;
    release.set_value();
    HoldPlanCheck(release.get_future().share(), false, "今天的课程已完成");
    ASSERT_NE(OpenHome(), nullptr);
    Step();
    ASSERT_TRUE(Tap(HOME, "rightUI/startCoursebtn"));
    EXPECT_FALSE(CanTap(HOME, "rightUI/startCoursebtn"));
    ASSERT_TRUE(StepUntil([&] { return Traced("toast: 今天的课程已完成"); }, 10s));
    // Leaves time for the button to be given back by mistake. Contrast the lost check below, where
    // the button does come back: a refusal is the server's answer, a lost request is not.
    StepFor(3s);
    GameObject* start = Screen(HOME)->FindChild("rightUI/startCoursebtn");
    ASSERT_NE(start, nullptr);
    EXPECT_FALSE(start->GetComponent<Button>()->interactable()) << "a refusal leaves the button off";
    EXPECT_EQ(PlanChecks(), 1u);
    EXPECT_EQ(GameController::Instance(), nullptr);
}

TEST_F(HomeHubScreenTest, APlanRideWithoutACadenceSourceOffersThePartnerHostsConnectionAndStartsNoRide) {
    Load();
    std::promise<void> release;
    release.set_value();
    // The check is allowed here, so what stops the ride is the missing cadence source and not the
    // server.
    HoldPlanCheck(release.get_future().share(), true, "");
    ASSERT_NE(OpenHome(), nullptr);
    Step();
    const int before = android->Host().ConnectPageCount();
    ASSERT_TRUE(Tap(HOME, "rightUI/startCoursebtn"));
    ASSERT_TRUE(StepUntil([&] { return Screen("ConfirmUI") != nullptr; }, 10s)) << "no bike or sensor is connected";
    EXPECT_EQ(TextOf("ConfirmUI", "panel/btn_right/txt_right"), "现在就去");
    ASSERT_TRUE(Tap("ConfirmUI", "panel/btn_right"));
    StepFor(1s);
    EXPECT_EQ(android->Host().ConnectPageCount(), before + 1);
    EXPECT_TRUE(Traced("connecting the bike through the partner host"));
    EXPECT_NE(Screen(HOME), nullptr) << "the ride does not start";
    EXPECT_EQ(Screen("ConfirmUI"), nullptr);
}

TEST_F(HomeHubScreenTest, APlanCheckLostInTransportOffersTheRetryDialogWithTheButtonGivenBack) {
    Load();
    // The fault stays in force for every request to this path, so a repeated attempt cannot
    // succeed and keep the dialog away.
    server->Faults().Set(standin::StandinServer::GamePath("/courses/checkMyCourse"), standin::Fault::Status(503),
                         standin::FaultRepeat::Always());
    ASSERT_NE(OpenHome(), nullptr);
    Step();
    ASSERT_TRUE(Tap(HOME, "rightUI/startCoursebtn"));
    ASSERT_TRUE(StepUntil([&] { return Screen("ConfirmUI") != nullptr; }, 30s));
    // ConfirmUI also asks other questions, such as the one about connecting a bike, so the trace
    // has to show that this is the retry message.
    ASSERT_TRUE(StepUntil(
        [&] {
            return std::any_of(TraceLines().begin(), TraceLines().end(), [](const std::string& line) {
                return line.starts_with(std::string("dialog: ") + UIViewRoot::NETWORK_RETRY_MESSAGE);
            });
        },
        5s));
    // The button is asked directly instead of through CanTap, because the dialog now lies over
    // home.
    GameObject* start = Screen(HOME)->FindChild("rightUI/startCoursebtn");
    ASSERT_NE(start, nullptr);
    EXPECT_TRUE(start->GetComponent<Button>()->IsInteractable()) << "the button is given back under the dialog";
}

TEST_F(HomeHubScreenTest, APlanCheckAnsweredAfterHomeClosedDoesNothing) {
    Load();
    // Left unfulfilled, so the server holds its answer while home is closed. Should an assertion
    // end the test early, the promise's destruction also makes the future ready and the handler
    // does not sit out its limit.
    std::promise<void> release;
    HoldPlanCheck(release.get_future().share(), false, "今天的课程已完成");
    ASSERT_NE(OpenHome(), nullptr);
    Step();
    ASSERT_TRUE(Tap(HOME, "rightUI/startCoursebtn"));
    Screen(HOME)->GetComponent<HomeUI>()->Close();
    Step();
    ASSERT_EQ(Screen(HOME), nullptr);
    // Home is gone by now, so the refusal has no screen to return to. The two seconds below let it
    // arrive, since the request count alone does not show that the answer was delivered.
    release.set_value();
    ASSERT_TRUE(StepUntil([&] { return PlanChecks() == 1; }, 10s));
    StepFor(2s);
    EXPECT_FALSE(Traced("toast: 今天的课程已完成")) << "the answer reached a closed screen";
}

TEST(HomePlanRideTest, TheNextPlanRideIsTheFirstOpenRouteOfTheEarliestDay) {
    // Builds a day from pairs of route number and done flag. The course is 100 times the day plus
    // the route number, so route 2 of day 2 is course 202 and a mix-up of days or routes shows in
    // the number.
    auto day = [](std::int32_t number, std::vector<std::pair<std::int32_t, bool>> routes) {
        CourseData record;
        record.day = number;
        for (auto [courseNo, isDone] : routes)
            record.route.push_back(CourseRouteData{isDone, courseNo, 100 * number + courseNo});
        return record;
    };
    struct Case {
        const char* what;
        std::vector<CourseData> days;
        std::optional<std::int32_t> day;
        // Compared only when a day is expected; the 0 in the rows without one is never read.
        std::int64_t courseNumber;
    };
    const Case CASES[] = {
        {"day 2 listed before day 1", {day(2, {{1, false}}), day(1, {{1, false}})}, 1, 1},
        {"an earlier day done", {day(1, {{1, true}}), day(2, {{1, true}, {2, false}})}, 2, 2},
        {"every route done", {day(1, {{1, true}}), day(2, {{1, true}})}, std::nullopt, 0},
        {"no day", {}, std::nullopt, 0},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        CourseGroupData plan;
        plan.courseModel = c.days;
        const std::optional<CoursePlanDay> next = CourseGroupUIData::NextPlanRide(&plan);
        // Stops on a mismatch, so that inside the branch below c.day is known to hold a value and
        // may be dereferenced.
        ASSERT_EQ(next.has_value(), c.day.has_value());
        if (next) {
            EXPECT_EQ(next->day, *c.day);
            EXPECT_EQ(next->courseNumber, c.courseNumber);
            EXPECT_EQ(next->course, 100 * *c.day + c.courseNumber);
        }
    }
    // A missing plan gives no ride, the same result as a plan without days.
    EXPECT_FALSE(CourseGroupUIData::NextPlanRide(nullptr));
}

TEST(HomeTotalsTest, TheLabelsFormatTheSumsAsTheServerSendsThem) {
    EXPECT_EQ(HomeUI::DistanceLabel(1.234 + 2.5), "3.73公里");
    EXPECT_EQ(HomeUI::DuringLabel(0.25 + 1.5), "1.8小时");
    EXPECT_EQ(HomeUI::BurningLabel(0), "0千卡");
}

} // namespace
