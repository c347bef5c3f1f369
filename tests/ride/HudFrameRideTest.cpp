#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "HudRideTest.h"
#include "platform/ui/Text.h"
#include "screens/ride/GameExitUI.h"
#include "screens/ride/GamePauseUI.h"

namespace {

using namespace std::chrono_literals;

class HudFrameRideTest : public HudRideTest, public testing::WithParamInterface<GameType> {};

// What each solo mode shows once its count-down has ended.
struct Panels {
    bool isViewShown;
    bool isRankShown;
    bool isReachHintShown;
    bool isAiShown;
    const char* cadencePanel; // the cadence readout of the type
    bool isPowerShown;
    const char* caption;
};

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
    const int shownTime = type == GameType::Training ? clock : Controller().game()->TotalTime();
    EXPECT_EQ(TextOf("GameUI", "top/txt_time"), fmt::format("00:{:02}:{:02}", shownTime / 60, shownTime % 60));
    const GameRole& user = *Controller().User();
    EXPECT_EQ(TextOf("GameUI", "body/speed/value"),
              fmt::format("{:.1f}", (type == GameType::Course ? user.cadenceSpeed : user.speed) * 3.6));
    EXPECT_NEAR(std::stod(TextOf("GameUI", "body/cal/value")), Controller().User()->calorie, 1) << "refreshed lately";
    EXPECT_FALSE(IsShown("GameUI", "body/heart")) << "the simulated bike reports no heart rate";
    if (expected.isPowerShown) {
        EXPECT_EQ(TextOf("GameUI", "ftpWatt/watt/value"),
                  std::to_string(static_cast<int>(FitnessDevice::Instance()->Watt())));
    }
    const std::string shownBefore = TextOf("GameUI", "top/txt_time");
    StepFor(1s);
    EXPECT_NE(TextOf("GameUI", "top/txt_time"), shownBefore) << "the clock moves on";

    // One readout line a second of the ride clock, each with the bike's cadence.
    const std::vector<std::string> readouts = TracedWith("hud 00:");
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
    StepFor(0.5s);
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
    subscriptions.Add(GameController::onQuit.Subscribe([&] { hasQuit = true; }));
    ASSERT_TRUE(Tap("GameUI", "pause"));
    ASSERT_TRUE(StepUntil([&] { return CanTap("GamePauseUI", "quit"); }, 5s));
    ASSERT_TRUE(Tap("GamePauseUI", "quit"));
    Step();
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
    const std::string result = std::string("hud result screen: ") + (type == GameType::FTP        ? "FTPResultUI"
                                                                     : type == GameType::Training ? "TrainingResultUI"
                                                                                                  : "CourseResultUI");
    EXPECT_TRUE(Traced(result)) << "the result follows a solo quit with no delay";
}

// The modes that ask before the ride is given up.
class HudExitQuestionTest : public HudFrameRideTest {};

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

std::string ModeName(const testing::TestParamInfo<GameType>& mode) { return ToString(mode.param); }

INSTANTIATE_TEST_SUITE_P(SoloModes, HudFrameRideTest, testing::ValuesIn(SOLO_MODES), ModeName);
INSTANTIATE_TEST_SUITE_P(AskingModes, HudExitQuestionTest, testing::Values(GameType::Training, GameType::Course),
                         ModeName);

} // namespace
