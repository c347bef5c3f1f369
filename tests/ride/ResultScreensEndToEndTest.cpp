/*
 * Rides whole sessions through the stepped application and checks the result screen each mode ends
 * on: its figures, its buttons and the screen that follows. A test starts a ride, steps until the
 * result is filled, reads labels by their path, then leaves through a button and looks at where
 * the rider lands. The free ride and the course tests also queue a home task and count the
 * uploads, so that leaving neither drops the task nor sends the ride twice. Steps depend on their
 * order, because each wait moves the simulated time on for whatever is read after it.
 */
#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "ResultRideTest.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ride/CoursePlanPosition.h"
#include "screens/ride/CourseResultUI.h"
#include "screens/ride/FTPResultUI.h"
#include "screens/ride/GameUI.h"
#include "screens/ride/PercentItem.h"
#include "server/SmallConfigs.h"
#include "ui/GameResultUI.h"

namespace {

using namespace std::chrono_literals;

// A template because the same helpers serve two fixtures, the free ride's and the FTP test's. The
// base depends on the parameter, so its members need a using declaration or an explicit this to be
// found here.
template<typename Fixture> class ResultScreensTest : public ResultRideTest<Fixture> {
protected:
    using ResultRideTest<Fixture>::Screen;
    // A task left for the home screen by someone else stays queued through the ride's end.
    void QueueHomeTask() { HomeTask::Instance()->AddTask(HomeTask::Task::Game); }
    // Looks for the task anywhere in the queue, so tasks that the ride's own end adds beside it do
    // not matter.
    bool IsHomeTaskKept() {
        const std::vector<HomeTask::Task>& pending = HomeTask::Instance()->Tasks();
        return std::find(pending.begin(), pending.end(), HomeTask::Task::Game) != pending.end();
    }
    // Gives the component rather than its plain text, so a test can compare the colour and the raw
    // string with its markup. The screen must be open and hold the path, since both lookups are
    // dereferenced.
    Text& Label(const std::string& screen, const std::string& path) {
        return *UiHarness::Find(*Screen(screen), path)->template GetComponent<Text>();
    }
};

using ResultScreensEndToEndTest = ResultScreensTest<FreeRideTest>;
using FtpResultEndToEndTest = ResultScreensTest<FtpRampTest>;

TEST_F(ResultScreensEndToEndTest, AFreeRideShowsItsFiguresAndItsEndButtonLeadsToThePicker) {
    ServeRole(); // the upload's follow-up fetches the role again
    StartRide(GameType::Training, FREE_RIDE);
    bool isFinished = false;
    // Subscribed before the ride is stepped on, so the finish cannot slip by. The subscription
    // object stays in scope together with the flag its callback writes.
    Subscription finish = GameController::onFinish.Subscribe([&] { isFinished = true; });
    ASSERT_TRUE(StepUntil([&] { return isFinished; }, 120s));
    const float finishedAt = Time::time();
    ASSERT_TRUE(StepUntilResult("TrainingResultUI"));
    EXPECT_NEAR(Time::time() - finishedAt, GameUI::FINISH_RESULT_DELAY, 0.1) << "3 s after the finish";
    // Taken before the wait for the upload steps further, as the clock label is compared with the
    // time at which the screen was filled.
    const float shownAt = Controller().GameTime();
    ASSERT_TRUE(StepUntil([&] { return Uploads().size() == 1 && !Mode().IsUploading(); }, 30s));

    GameRole& user = *Controller().User();
    ASSERT_LT(shownAt, 60) << "a ride under a minute earns no riding points";
    const std::string screen = "TrainingResultUI";
    struct Figure {
        const char* label;
        std::string text;
    };
    // The speed is metres over seconds times 3.6: 400 m in 50 s would be 8 m/s, shown as 28.8
    // KM/H. Calories are cut to a whole number.
    const Figure FIGURES[] = {
        {"power", "0"},
        {"calorie", fmt::format("{}{}", static_cast<int>(user.calorie), KCAL)},
        {"ridingPoint", "0"},
        {"CyclingKM", Kilometres(user.realDistance)},
        {"CyclingMin", Clock(shownAt)},
        {"avgSpeed", fmt::format("{:.1f}{}", user.realDistance / user.costTime * 3.6, KMH)},
    };
    for (const Figure& figure : FIGURES) {
        SCOPED_TRACE(figure.label);
        // Both data panels are filled alike, whichever one is shown; the names in the second carry
        // the suffix _1.
        const std::string own = std::string("panel/Data_1/fig_") + figure.label + "/" + figure.label;
        const std::string twin = std::string("panel/Data_2/fig_") + figure.label + "_1/" + figure.label + "_1";
        EXPECT_EQ(Label(screen, own).text(), figure.text);
        EXPECT_EQ(Label(screen, twin).text(), figure.text);
    }
    // Here the text comes without its markup, unlike the raw label text above, which includes the
    // colour and size tags of the unit.
    EXPECT_EQ(TextOf(screen, "panel/Data_2/fig_CyclingKM_1/CyclingKM_1"), "0.40 KM") << "the route's 400 m";
    EXPECT_FALSE(IsShown(screen, "panel/Data_1")) << "the modes report no power";
    EXPECT_TRUE(IsShown(screen, "panel/Data_2"));
    // The result lies under the HUD's place, at the bottom of the stack.
    EXPECT_EQ(ScreenNames().front(), screen);
    ExpectSnapshot("free-ride-result.svg", {">0.40", ">自由骑行完成<", ">骑行距离<", ">确定<"});

    // Queued only now, so what is tested is the way out of the result and not the start of the
    // ride.
    QueueHomeTask();
    ASSERT_TRUE(LeaveThrough(screen, "panel/end"));
    EXPECT_NE(Screen("FreeCycleUI"), nullptr) << "the screen the free ride is started from";
    EXPECT_EQ(Screen(screen), nullptr);
    EXPECT_EQ(ActiveScene(), "Home");
    EXPECT_TRUE(IsHomeTaskKept());
    EXPECT_EQ(Uploads().size(), 1u);
}

// A course, and a plan day, ridden to the end of a script with a 90 s cool-down step.
class CourseResultEndToEndTest : public ResultScreensEndToEndTest, public testing::WithParamInterface<GameType> {};

TEST_P(CourseResultEndToEndTest, ShowsTheGradeBarsAndHitRateLocksTheEndDuringTheCoolDownAndLeadsToItsList) {
    // A plan day also needs its place in the plan, which has to be set before the ride starts. The
    // last value is the course that is ridden.
    if (GetParam() == GameType::DiyCourse)
        CoursePlanPosition::Initialize().current = CoursePlanDay{1, 2, COURSE};
    ServeRole();
    StartRide(GetParam(), COURSE);
    ASSERT_TRUE(StepUntilResult("CourseResultUI"));
    const std::string screen = "CourseResultUI";
    CourseGame& course = *dynamic_cast<CourseGame*>(Controller().game());
    ASSERT_TRUE(course.Finished());
    // The screen's grade and hit rate are checked against the game's own rate, so the test holds
    // for whichever rate above 0.9 the ride reaches.
    const float passRate = course.PassRate();
    EXPECT_GT(passRate, 0.9f) << "both steps on target";
    const std::string grade = CourseGame::GradeOf(passRate);

    EXPECT_EQ(TextOf(screen, "panel/grade/txt_grade"), grade);
    // A rate above 0.9 gives SS+ or better, and those letters share the S colour.
    EXPECT_EQ(Label(screen, "panel/grade/txt_grade").color(), Configs::Level::S) << grade;
    EXPECT_TRUE(IsShown(screen, "panel/grade/best")) << "the first grade on the route is its best";
    EXPECT_FALSE(IsShown(screen, "panel/figures/powerPanel")) << "no power reported";
    EXPECT_EQ(Label(screen, "panel/figures/caloriePanel/calorie").text(),
              fmt::format("{}{}", static_cast<int>(Controller().User()->calorie), KCAL));

    // One bar per ridden step, grown to its rate over 2 s, coloured by its fill.
    GameObject* bars = UiHarness::Find(*Screen(screen), "panel/bars/ParentPos");
    ASSERT_NE(bars, nullptr);
    ASSERT_EQ(bars->ChildCount(), course.StepRates().size());
    // Half a second more than the bars take to grow; measured earlier, their fill would still be
    // short of the rate.
    StepFor(2.5s);
    for (std::size_t i = 0; i < bars->ChildCount(); ++i) {
        GameObject* bar = &bars->GetChild(i);
        PercentItem& item = *bar->GetComponent<PercentItem>();
        // The fill is read from the layout as the coloured image's height over the bar's: 95 of
        // 100 units would be 0.95.
        const float fill = item.percentIma->gameObject().GetComponent<RectTransform>()->rect().height /
                           bar->GetComponent<RectTransform>()->rect().height;
        EXPECT_GT(fill, 0.9f);
        EXPECT_EQ(item.percentIma->color(), PercentItem::FULL);
    }
    EXPECT_EQ(Label(screen, "panel/bars/CadenceZongDaCheng").text(), CourseResultUI::CountText(passRate * 100));

    // The cool-down: the end button is locked and counts down from the second after the fill.
    EXPECT_TRUE(IsShown(screen, "panel/coolStepObj"));
    EXPECT_FALSE(CanTap(screen, "panel/end"));
    ExpectSnapshot("course-result.svg", {">" + grade + "<", ">踏频达成率<", ">新纪录<", "确定("});
    // While locked, the button's text carries its count in brackets; the bare word marks the end
    // of the lock. The 20 s limit lies well under the 90 s cool-down, so the button must open
    // while the cool-down still runs.
    ASSERT_TRUE(StepUntil([&] { return TextOf(screen, "panel/end/txt_endText") == "确定"; }, 20s));
    EXPECT_TRUE(CanTap(screen, "panel/end"));
    ASSERT_TRUE(StepUntil([&] { return !IsShown(screen, "panel/coolStepObj/coolTime"); }, 120s));
    EXPECT_EQ(TextOf(screen, "panel/coolStepObj/coolTime/txt_CoolTime"), "0分0秒");

    QueueHomeTask();
    ASSERT_TRUE(LeaveThrough(screen, "panel/end"));
    // The two modes start from different lists, and each has to return to its own.
    EXPECT_NE(Screen(GetParam() == GameType::Course ? "UnitUI" : "CourseGroupUI"), nullptr);
    EXPECT_TRUE(IsHomeTaskKept());
    EXPECT_EQ(Uploads().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(CourseAndPlanDay, CourseResultEndToEndTest,
                         testing::Values(GameType::Course, GameType::DiyCourse),
                         [](const testing::TestParamInfo<GameType>& type) { return ToString(type.param); });

TEST_F(FtpResultEndToEndTest, AnFtpTestWaitsForItsUploadShowsTheFtpAndTheServersAdviceAndReplaysTheExam) {
    // The bike model and the power table are put in place before the ride starts, so that the test
    // can measure a value above zero.
    LoadBikeModel();
    StorePowerTable();
    StartRide(GameType::FTP, FTP_GAME);
    // Quitting after a completed step leaves a measured value to upload; a ride left in the
    // warm-up has none and takes the other path, tested below.
    ASSERT_TRUE(StepUntil([&] { return Ftp().FtpStep() >= 2; }, 120s)) << "the first step completed";
    Controller().Quit();
    ASSERT_TRUE(StepUntilResult("FTPResultUI"));
    const std::string screen = "FTPResultUI";
    EXPECT_TRUE(IsShown(screen, "panel/wait")) << "the upload is still to come";
    EXPECT_FALSE(IsShown(screen, "panel/content"));
    // The value is already filled in while its panel is hidden behind the wait, so it can be read
    // before the upload's answer.
    const std::string watt = FTPResultUI::WattText(Ftp().EffectiveFTP());
    EXPECT_EQ(TextOf(screen, "panel/content/watt"), watt);
    EXPECT_GT(Ftp().EffectiveFTP(), 0);

    ASSERT_TRUE(StepUntil([&] { return IsShown(screen, "panel/content"); }, 30s));
    EXPECT_FALSE(IsShown(screen, "panel/wait"));
    EXPECT_EQ(settlements, 1);
    // The server's advice, or the retest advice for a value too low to trust.
    EXPECT_EQ(TextOf(screen, "panel/content/tips1"), FTPResultUI::Tips(true, Ftp().EffectiveFTP(), "ok"));
    EXPECT_EQ(TextOf(screen, "panel/content/tips2"), "");
    ExpectSnapshot("ftp-result.svg", {">" + watt + "<", ">重新测试<", ">完成<"});

    // The help opens over the result and must be closed again, or the replay button below it would
    // stay covered.
    ASSERT_TRUE(Tap(screen, "panel/help"));
    ASSERT_TRUE(StepUntil([&] { return Screen("ConfirmUI") != nullptr; }, 5s));
    EXPECT_EQ(TextOf("ConfirmUI", "panel/txt_title"), FTPResultUI::HELP_TITLE);
    EXPECT_EQ(TextOf("ConfirmUI", "panel/content/txt_message"), FTPResultUI::HELP_MESSAGE);
    ASSERT_TRUE(Tap("ConfirmUI", "panel/btn_right"));
    ASSERT_TRUE(StepUntil([&] { return Screen("ConfirmUI") == nullptr; }, 5s));

    ASSERT_TRUE(LeaveThrough(screen, "panel/replay"));
    EXPECT_NE(Screen("ChangeSexUI"), nullptr) << "the exam's first step";
}

} // namespace

namespace {

// Nothing is measured in the warm-up, so the value is 0, which is under the retest limit, and no
// FTP is sent. With no upload to wait for, the content must be there as soon as the screen is
// filled.
TEST_F(FtpResultEndToEndTest, ATestLeftInTheWarmUpShowsItsResultAtOnceAndTheEndButtonQuits) {
    RideToTheWarmUp();
    Controller().Quit();
    ASSERT_TRUE(StepUntilResult("FTPResultUI"));
    const std::string screen = "FTPResultUI";
    EXPECT_FALSE(Ftp().Measured());
    EXPECT_TRUE(IsShown(screen, "panel/content")) << "nothing was measured, so nothing is waited for";
    EXPECT_FALSE(IsShown(screen, "panel/wait"));
    EXPECT_EQ(TextOf(screen, "panel/content/watt"), "0w");
    EXPECT_EQ(TextOf(screen, "panel/content/tips1"), FTPResultUI::RETEST_TIPS);
    EXPECT_TRUE(SentFtps().empty());

    // This way out is recognised by the quit trace and the closed ride, as no screen follows it.
    ASSERT_TRUE(Tap(screen, "panel/end"));
    // The ride closes and the application quits (this test's assets have no scene to restart in).
    ASSERT_TRUE(StepUntil([&] { return Traced("quit") && !GameController::Instance(); }, 30s));
    EXPECT_FALSE(IsLoaded("Game"));
}

} // namespace
