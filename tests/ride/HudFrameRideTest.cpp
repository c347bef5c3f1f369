/*
 * Rides the solo modes on a simulated bike and compares the HUD's texts and visible panels with
 * the state of the ride controller. The parametrised tests take a mode from its count-down through
 * pause, resume and quit. Two fixtures derived from theirs cover the cancelled exit question and
 * the counted target, and two more look at the course's step cards and its grade badge. Values
 * that move with the ride are read from the controller or the bike at the moment of the check, and
 * the ride clock decides when a step's checks are due.
 */
#include <chrono>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "HudRideTest.h"
#include "loading/ResourceManager.h"
#include "platform/media/Sprite.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ride/CourseGame.h"
#include "screens/ride/GameExitUI.h"
#include "screens/ride/GamePauseUI.h"
#include "server/CourseDataConfig.h"
#include "server/PathConfig.h"

namespace {

using namespace std::chrono_literals;

// HudExitQuestionTest and HudCountedTargetTest derive from this fixture to reuse GetParam(). They
// do not inherit its tests, and each fixture needs its own INSTANTIATE_TEST_SUITE_P before its
// tests run.
class HudFrameRideTest : public HudRideTest, public testing::WithParamInterface<GameType> {};

// What each solo mode shows once its count-down has ended.
struct Panels {
    bool isViewShown;
    bool isRankShown;
    bool isReachHintShown;
    bool isAiShown;
    // Also the first part of the path to the rpm text, as in "courseCadence/rpm/value". Of
    // "cadence" and "courseCadence", the one not named here has to be hidden.
    const char* cadencePanel; // the cadence readout of the type
    bool isPowerShown;
    const char* caption;
};

// FTP takes the default row, so a further mode added to the suite would be held to FTP's panels
// until it gets a case of its own.
Panels PanelsOf(GameType type) {
    switch (type) {
    case GameType::Training: return {true, true, false, true, "cadence", false, "骑行时长"};
    case GameType::Course: return {true, false, true, false, "courseCadence", false, "剩余时间"};
    default: return {false, false, false, false, "courseCadence", true, "第1步 剩余时间"};
    }
}

TEST_P(HudFrameRideTest, CountsDownThenShowsThePanelsAndReadoutsOfTheModeOnceAStep) {
    const GameType type = GetParam();
    RideTo(type);
    EXPECT_FALSE(IsShown("GameUI", "pause")) << "no pause before the count-down ends";
    EXPECT_FALSE(IsShown("GameUI", "mask")) << "the cover goes at warm-up";

    // The digits as the rider sees them, frame by frame, until the pause button appears.
    std::vector<std::string> digits;
    ASSERT_TRUE(StepUntil(
        [&] {
            // A hidden label counts as empty text, and a digit is noted only when it differs from
            // the last one. Frames showing 3, 3, 2, 2, 1 thus give {"3", "2", "1"}.
            const std::string shown = IsShown("GameUI", "countDown") ? TextOf("GameUI", "countDown") : "";
            if (!shown.empty() && (digits.empty() || digits.back() != shown))
                digits.push_back(shown);
            return IsShown("GameUI", "pause");
        },
        70s));
    if (type == GameType::FTP)
        EXPECT_TRUE(digits.empty()) << "the FTP count-down shows no digits";
    else
        EXPECT_EQ(digits, (std::vector<std::string>{"3", "2", "1"}));
    // The trace has the count-down in every mode, also for FTP, where the rider sees no digits. It
    // proves that the count ran and was merely not shown.
    EXPECT_EQ(TracedWith("hud count-down"),
              (std::vector<std::string>{"hud count-down 3", "hud count-down 2", "hud count-down 1",
                                        "hud count-down over: riding"}));

    const Panels expected = PanelsOf(type);
    EXPECT_EQ(IsShown("GameUI", "view"), expected.isViewShown);
    EXPECT_EQ(IsShown("GameUI", "gamerank"), expected.isRankShown);
    EXPECT_EQ(IsShown("GameUI", "CourseReachHint"), expected.isReachHintShown);
    EXPECT_EQ(IsShown("GameUI", "ai"), expected.isAiShown);
    EXPECT_EQ(IsShown("GameUI", "ftpWatt"), expected.isPowerShown);
    EXPECT_TRUE(IsShown("GameUI", expected.cadencePanel));
    EXPECT_FALSE(IsShown("GameUI", std::string(expected.cadencePanel) == "cadence" ? "courseCadence" : "cadence"));
    if (expected.isAiShown) {
        EXPECT_EQ(TextOf("GameUI", "ai/Label"), GameUI::AUTO_TEXT);
    }

    // Riding: the readouts follow the bike and the ride clock at every refresh.
    StepFor(5s);
    const std::string cadence = std::to_string(STEADY_CADENCE);
    const std::string rpm = std::string(expected.cadencePanel) + "/rpm/value";
    EXPECT_EQ(TextOf("GameUI", rpm), cadence);
    EXPECT_EQ(TextOf("GameUI", "top/txt_label"), expected.caption);
    const int clock = static_cast<int>(Controller().GameTime());
    // Training shows the time ridden, the other modes the TotalTime() of their game. 125 s reads
    // "00:02:05": 125 / 60 is 2 and 125 % 60 is 5.
    const int shownTime = type == GameType::Training ? clock : Controller().game()->TotalTime();
    EXPECT_EQ(TextOf("GameUI", "top/txt_time"), fmt::format("00:{:02}:{:02}", shownTime / 60, shownTime % 60));
    const GameRole& user = *Controller().User();
    // The factor 3.6 turns metres per second into km/h, so 5 m/s reads "18.0". A course shows the
    // speed that goes with the cadence, the other modes the rider's speed.
    EXPECT_EQ(TextOf("GameUI", "body/speed/value"),
              fmt::format("{:.1f}", (type == GameType::Course ? user.cadenceSpeed : user.speed) * 3.6));
    EXPECT_NEAR(std::stod(TextOf("GameUI", "body/cal/value")), Controller().User()->calorie, 1) << "refreshed lately";
    EXPECT_FALSE(IsShown("GameUI", "body/heart")) << "the simulated bike reports no heart rate";
    if (expected.isPowerShown) {
        EXPECT_EQ(TextOf("GameUI", "ftpWatt/watt/value"),
                  std::to_string(static_cast<int>(FitnessDevice::Instance()->Watt())));
    }
    // The text has whole seconds, so one second of riding is enough to change it.
    const std::string shownBefore = TextOf("GameUI", "top/txt_time");
    StepFor(1s);
    EXPECT_NE(TextOf("GameUI", "top/txt_time"), shownBefore) << "the clock moves on";

    // One readout line a second of the ride clock, each with the bike's cadence.
    const std::vector<std::string> readouts = TracedWith("hud 00:");
    // The count may be off by 2, for the lines at either end of the ride so far.
    EXPECT_NEAR(static_cast<double>(readouts.size()), Controller().GameTime(), 2);
    for (const std::string& line : readouts)
        EXPECT_NE(line.find(cadence + " rpm"), std::string::npos) << line;
}

TEST_P(HudFrameRideTest, PausesResumesAndQuitsTheRideAsTheRiderChooses) {
    const GameType type = GetParam();
    RideToTheCountDownEnd(type);
    StepFor(2s);

    // Pause: the ride clock stands, the HUD hides under the pause dialog.
    ASSERT_TRUE(Tap("GameUI", "pause"));
    ASSERT_TRUE(StepUntil([&] { return Screen("GamePauseUI") != nullptr; }, 5s));
    EXPECT_EQ(HudAlpha(), 0);
    EXPECT_EQ(Controller().TimeScale(), 0);
    EXPECT_FALSE(CanTap("GamePauseUI", "back")) << "usable once the panel has slid in";
    // Lets the panel finish sliding in, so that its back button can be tapped further down.
    StepFor(0.5s);
    // With a time scale of 0 nothing is added to the clock, which is why exact equality is asked
    // of a float after three more seconds.
    const float stood = Controller().GameTime();
    StepFor(3s);
    EXPECT_EQ(Controller().GameTime(), stood);
    EXPECT_EQ(TextOf("GamePauseUI", "status/content"), GamePauseUI::Title(type));

    // Back: the ride goes on.
    ASSERT_TRUE(Tap("GamePauseUI", "back"));
    Step();
    EXPECT_EQ(Screen("GamePauseUI"), nullptr);
    EXPECT_EQ(HudAlpha(), 1);
    EXPECT_EQ(Controller().TimeScale(), 1);
    StepFor(1s);
    EXPECT_GT(Controller().GameTime(), stood);

    // Quit: the exit question, then the ride ends with the result of the type at once.
    bool hasQuit = false;
    // The flag tells the question from the quit itself: it must still be false while GameExitUI is
    // open and true once the rider has confirmed.
    subscriptions.Add(GameController::onQuit.Subscribe([&] { hasQuit = true; }));
    ASSERT_TRUE(Tap("GameUI", "pause"));
    ASSERT_TRUE(StepUntil([&] { return CanTap("GamePauseUI", "quit"); }, 5s));
    ASSERT_TRUE(Tap("GamePauseUI", "quit"));
    Step();
    // For FTP the quit button of the pause dialog ends the ride directly, so there is no second
    // dialog to confirm.
    if (type == GameType::FTP) {
        EXPECT_EQ(Screen("GameExitUI"), nullptr) << "the FTP pause dialog already asked";
    } else {
        ASSERT_TRUE(StepUntil([&] { return Screen("GameExitUI") != nullptr; }, 5s));
        Step(); // first shown
        EXPECT_FALSE(hasQuit);
        EXPECT_EQ(TextOf("GameExitUI", "panel/content"), GameExitUI::Question(type, false));
        ASSERT_TRUE(Tap("GameExitUI", "panel/confirm"));
    }
    EXPECT_TRUE(hasQuit);
    Step();
    // The screen's name depends on the mode, and the trace line must be there one step after the
    // quit.
    const std::string result = std::string("hud result screen: ") + (type == GameType::FTP        ? "FTPResultUI"
                                                                     : type == GameType::Training ? "TrainingResultUI"
                                                                                                  : "CourseResultUI");
    EXPECT_TRUE(Traced(result)) << "the result follows a solo quit with no delay";
}

// The modes that ask before the ride is given up.
class HudExitQuestionTest : public HudFrameRideTest {};

// Cancelling has to undo the pause as well as close the question: the time scale and the HUD's
// alpha both return to 1 without another tap on back.
TEST_P(HudExitQuestionTest, TheExitQuestionCancelledCarriesOnTheRide) {
    RideToTheCountDownEnd(GetParam());
    ASSERT_TRUE(Tap("GameUI", "pause"));
    ASSERT_TRUE(StepUntil([&] { return CanTap("GamePauseUI", "quit"); }, 5s));
    ASSERT_TRUE(Tap("GamePauseUI", "quit"));
    ASSERT_TRUE(StepUntil([&] { return Screen("GameExitUI") != nullptr; }, 5s));
    Step(); // first shown
    EXPECT_EQ(Controller().TimeScale(), 0) << "still paused under the question";
    ASSERT_TRUE(Tap("GameExitUI", "panel/cancel"));
    Step();
    EXPECT_EQ(Screen("GameExitUI"), nullptr);
    EXPECT_EQ(Controller().TimeScale(), 1);
    EXPECT_EQ(HudAlpha(), 1);
    EXPECT_TRUE(Controller().isPlaying());
}

// GoogleTest puts this text into the test's name, so it has to be unique within the suite and made
// of letters, digits and underscores.
std::string ModeName(const testing::TestParamInfo<GameType>& mode) { return ToString(mode.param); }

INSTANTIATE_TEST_SUITE_P(SoloModes, HudFrameRideTest, testing::ValuesIn(SOLO_MODES), ModeName);
// FTP is left out because its quit never opens GameExitUI, and the wait for that screen would run
// out.
INSTANTIATE_TEST_SUITE_P(AskingModes, HudExitQuestionTest, testing::Values(GameType::Training, GameType::Course),
                         ModeName);

} // namespace

namespace {

// The target readout of each coached mode, counted to every new target.
class HudCountedTargetTest : public HudFrameRideTest {};

// Waits for the step change, then notes each new text of the target readout with its time until
// the target is reached. The number of texts, the gaps between them and the label's scale
// afterwards are checked from that record.
TEST_P(HudCountedTargetTest, ANewTargetIsCountedToInFiveToFourteenStepsATenthOfASecondApartThenGrows) {
    const GameType type = GetParam();
    RideToTheCountDownEnd(type);
    const std::string path = type == GameType::FTP ? "ftpWatt/target/value" : "courseCadence/target/value";
    // Asks the running game on each call, so a wait that uses it sees the new target as soon as
    // the step changes.
    auto target = [type] {
        AbstractGame& mode = *GameController::Instance()->game();
        return type == GameType::FTP ? mode.TargetWatt() : mode.TargetCadence();
    };
    // The first target was counted at the start; wait for the next one.
    ASSERT_TRUE(StepUntil([&] { return TextOf("GameUI", path) == std::to_string(target()); }, 10s));
    // Kept to notice the step change, and later to tell whether the first text noted was still the
    // old target.
    const int first = target();
    ASSERT_TRUE(StepUntil([&] { return target() != first; }, 120s)) << "the next step brings another target";
    std::vector<std::pair<std::string, float>> shown; // text, seconds
    const float begin = Time::time();
    ASSERT_TRUE(StepUntil(
        [&] {
            // Only a change of text is noted, so the record holds one entry for each value the
            // rider sees, however many frames it stays.
            const std::string text = TextOf("GameUI", path);
            if (shown.empty() || shown.back().first != text)
                shown.emplace_back(text, Time::time() - begin);
            return text == std::to_string(target());
        },
        3s));
    // Values a tenth of a second apart (two steps may round to the same whole number), 5 to 14 of them.
    const std::size_t changes = shown.size() - (shown.front().first == std::to_string(first) ? 1 : 0);
    EXPECT_LE(changes, 14u);
    // A small change has fewer whole numbers to pass through. From 90 to 70 at least min(5, 20) =
    // 5 changes are due, but from 90 to 87 only min(5, 3) = 3.
    EXPECT_GE(changes, std::min<std::size_t>(5, static_cast<std::size_t>(std::abs(target() - first))));
    for (std::size_t i = 1; i < shown.size(); ++i) {
        // A gap is a whole number of tenths, not always one: when two steps round to the same
        // number, the text stands for 0.2 s and this gives 2. The 0.25 allows for the length of a
        // frame.
        const double tenths = (shown[i].second - shown[i - 1].second) / 0.1;
        EXPECT_NEAR(tenths, std::round(tenths), 0.25) << "step " << i;
        EXPECT_GE(std::round(tenths), 1) << "step " << i;
    }
    // If the old target was noted first, 14 changes span 14 gaps of 0.1 s, or 1.4 s; the rest is
    // slack.
    EXPECT_LE(shown.back().second - shown.front().second, 1.45) << "at most 14 steps";
    // The scale is read while the label is still grown; the later wait of 2 s lets it return to 1.
    StepFor(0.6s);
    GameObject* label = GameObject::Find("GameUI")->FindChild(path);
    ASSERT_NE(label, nullptr);
    EXPECT_GT(label->transform.localScale.x, 1.05f) << "the label grows once the count ends";
    StepFor(2s);
    EXPECT_NEAR(label->transform.localScale.x, 1, 1e-3) << "and shrinks back";
}

// Training is left out: the paths and targets used here are those of the course and of FTP.
INSTANTIATE_TEST_SUITE_P(CoachedModes, HudCountedTargetTest, testing::Values(GameType::Course, GameType::FTP),
                         ModeName);

} // namespace

namespace {

class HudCourseDegreeTest : public HudRideTest {};

// Follows one ride across the change at 60 s, with looks at about 10 s, at 56.5 s and at 62 s. The
// order is fixed, since the ride clock only runs forward and the later checks need the second card
// on show.
TEST_F(HudCourseDegreeTest, TheStepCardsCountTheStepDownAnnounceTheNextTargetAndRotateAtTheStepChange) {
    RideToTheCountDownEnd(GameType::Course);
    const std::string cards = "CourseReachHint/degree/cards/";
    ASSERT_TRUE(StepUntil([&] { return TextOf("GameUI", cards + "StepOneHint/StepOneValue") == "Step1"; }, 5s));
    StepFor(10s);
    // std::stoi stops at the first character that is no digit, so the unit behind the number does
    // no harm: "49秒" gives 49.
    const int left = std::stoi(TextOf("GameUI", cards + "StepOneHint/CountOneValue"));
    // At a clock of 10.4 s the card should stand near 49.6; 1.5 covers the rounding to whole
    // seconds and the time since the last refresh.
    EXPECT_NEAR(left, 60 - Controller().GameTime(), 1.5) << "the fixture's first step is 60 s";
    const std::string total = TextOf("GameUI", "CourseReachHint/degree/total/value"); // as shown, sizes left out
    // PassRate() is a fraction and the text a percentage with its sign, so 0.425 is compared with
    // the 42.5 of "42.5%".
    const float rate = Controller().game()->PassRate() * 100;
    EXPECT_NEAR(std::stof(total), rate, 0.05) << total;
    EXPECT_EQ(total.back(), '%');
    EXPECT_FALSE(IsShown("GameUI", "CourseReachHint/degree/CourseEvaluateIma")) << "no grade during the first step";

    // The last seconds of the step tell the next target (the fixture's second step rides at 70 rpm).
    ASSERT_TRUE(StepUntil([&] { return Controller().GameTime() >= 56.5; }, 60s));
    EXPECT_EQ(TextOf("GameUI", "CourseReachHint/degree/CadenceHint/nextCadence"), "70");
    // At 56.5 s of a 60 s step, 3.5 s are left, which the hint shows as 4.
    EXPECT_EQ(TextOf("GameUI", "CourseReachHint/degree/CadenceHint/nextCadenceTime"), "4");
    StepFor(1s);
    EXPECT_EQ(TextOf("GameUI", cards + "StepTwoHint/StepTwoValue"), "Step2") << "the next card comes in";

    // Two seconds past the change, so the cards have had time to rotate.
    ASSERT_TRUE(StepUntil([&] { return Controller().GameTime() >= 62; }, 10s));
    EXPECT_EQ(TextOf("GameUI", cards + "StepTwoHint/StepTwoValue"), "Step2") << "now the card on show";
    EXPECT_EQ(TextOf("GameUI", cards + "StepOneHint/StepOneValue"), "Step1");
    EXPECT_EQ(TextOf("GameUI", cards + "StepOneHint/CountOneValue"), "0秒") << "the card of the step that ended";
    // The rider at 95 rpm earns nothing on these steps: an "E" leaves the grade badge as it was.
    ASSERT_EQ(dynamic_cast<const CourseGame&>(*Controller().game()).Comment(), "E");
    EXPECT_FALSE(IsShown("GameUI", "CourseReachHint/degree/CourseEvaluateIma"));

    // Pausing freezes the count on the card.
    ASSERT_TRUE(Tap("GameUI", "pause"));
    Step();
    // Taken from the second card, the one now counting. It is compared as text, so even a change
    // of one second would show.
    const std::string frozen = TextOf("GameUI", cards + "StepTwoHint/CountTwoValue");
    StepFor(3s);
    EXPECT_EQ(TextOf("GameUI", cards + "StepTwoHint/CountTwoValue"), frozen);
}

// The steady rider on every step's target, so that the grade after the first step is above "E".
class HudCourseGradeTest : public HudRideTest {
protected:
    // Changes the route's steps before any ride is started, so that the course is built with the
    // rider's own cadence as its target.
    HudCourseGradeTest() {
        for (Configs::CourseStepConfig& step : Route(ROUTE).Step()->courseDataVos)
            step.cadencePRM = STEADY_CADENCE;
    }
};

TEST_F(HudCourseGradeTest, TheCompletionPanelShowsTheRunningGradeFromTheSecondStep) {
    // The badges, which start-up preloads with its fixed assets.
    std::vector<LoadTaskHandle> badges;
    // Counts only badges that arrived with a sprite. The wait for 11, the number of letters
    // listed, therefore fails if a single one is missing.
    int loaded = 0;
    for (const char* letter : {"SSS+", "SSS", "SS+", "SS", "S+", "S", "A+", "A", "B", "C", "D"})
        badges.push_back(ResourceManager::Instance()->LoadComment(
            letter, [&loaded](std::shared_ptr<const Sprite> badge, LoadTaskHandle) { loaded += badge ? 1 : 0; }));
    ASSERT_TRUE(StepUntil([&] { return loaded == 11; }, 10s));
    RideToTheCountDownEnd(GameType::Course);
    const std::string badge = "CourseReachHint/degree/CourseEvaluateIma";
    StepFor(10s);
    EXPECT_FALSE(IsShown("GameUI", badge)) << "no grade during the first step";

    // One second into the second step, when the first step has been graded.
    ASSERT_TRUE(StepUntil([&] { return Controller().GameTime() >= 61; }, 70s));
    const auto& course = dynamic_cast<const CourseGame&>(*Controller().game());
    // With an "E" the badge would stay hidden and the checks below would say nothing about it.
    ASSERT_NE(course.Comment(), "E");
    ASSERT_TRUE(IsShown("GameUI", badge));
    const Image& shown = *Screen("GameUI")->FindChild(badge)->GetComponent<Image>();
    ASSERT_NE(shown.sprite(), nullptr);
    // The same sprite object is expected, not just an equal picture: the panel has to show the one
    // the resource manager holds for this grade.
    EXPECT_EQ(shown.sprite(), ResourceManager::Instance()->FindComment(course.Comment()));
    EXPECT_EQ(RectTransform::Of(shown.gameObject()).anchoredPosition().x, 0);
    const RectTransform& hint = RectTransform::Of(*Screen("GameUI")->FindChild("CourseReachHint/degree/total/caption"));
    // The place depends on the caption's width: a caption 100 wide has to stand at 120 - 50 = 70.
    EXPECT_FLOAT_EQ(hint.anchoredPosition().x, 120 - hint.rect().width / 2) << "placed when the panel is made";
}

} // namespace
