#include <chrono>

#include <gtest/gtest.h>

#include "platform/ui/CanvasGroup.h"
#include "ride/GameController.h"
#include "ride/ShippedConfiguration.h"
#include "rooms/ChampionData.h"
#include "screens/ride/GameUI.h"
#include "server/DataHandler.h"
#include "support/ScopedClock.h"
#include "support/ScreenTest.h"

namespace {

using namespace std::chrono_literals;

// The HUD over a room race of the given status, its start given by the room (GameReady); real
// time is the test's own clock.
class HudRoomRaceTest : public ScreenTest {
protected:
    HudRoomRaceTest() {
        StoreShippedConfiguration();
        DataHandler::Initialize();
    }

    int ScreensNamed(const std::string& name) const {
        int count = 0;
        for (const std::string& open : ScreenNames())
            count += open == name ? 1 : 0;
        return count;
    }

    ManualRealClock clock; // declared before its guard, which it outlives
    ScopedRealClock realTime{clock};

    GameUI& RaceAt(GameType type, GameStatus status) {
        GameUI& hud = *OpenAs<GameUI>("GameUI", "GameUI", 0);
        DataHandler::Instance()->ChampionData().status = status;
        GameController& controller = GameObject::Create("GameController").AddComponent<GameController>();
        controller.InitGame(type, 1, 0);
        controller.GameReady();
        EXPECT_TRUE(StepUntil([&] { return IsShown("GameUI", "pause"); }, 10s));
        return hud;
    }
};

TEST_F(HudRoomRaceTest, APauseBeforeTheRacePlaysOpensNothingAndLeavesTheBikeRiding) {
    for (GameType type : {GameType::Champion, GameType::FriendPK}) {
        SCOPED_TRACE(ToString(type));
        GameUI& hud = RaceAt(type, GameStatus::Ready);
        ClearTrace();
        ASSERT_TRUE(Tap("GameUI", "pause"));
        StepFor(1s);
        EXPECT_EQ(Screen("GamePauseUI"), nullptr);
        EXPECT_FALSE(Traced("hud paused")) << "the bike is not paused when nothing could resume it";
        EXPECT_EQ(CanvasGroup::EffectiveAlpha(hud.gameObject()), 1);
        EXPECT_EQ(GameController::Instance()->TimeScale(), 1);
        Object::Destroy(GameController::Instance()->gameObject());
        hud.Close();
        Step();
    }
}

TEST_F(HudRoomRaceTest, APauseInAPlayingRaceOpensTheDialogWhileTheRaceClockRunsOn) {
    GameUI& hud = RaceAt(GameType::TeamPK, GameStatus::Playing);
    ASSERT_TRUE(Tap("GameUI", "pause"));
    ASSERT_TRUE(StepUntil([&] { return Screen("GamePauseUI") != nullptr; }, 5s));
    EXPECT_TRUE(Traced("hud paused"));
    EXPECT_EQ(CanvasGroup::EffectiveAlpha(hud.gameObject()), 0);
    EXPECT_EQ(GameController::Instance()->TimeScale(), 1) << "a live race never stops";
}

TEST_F(HudRoomRaceTest, ThirtySecondsWithoutAWordFromTheRoomOpenTheNetworkDialogOnceAndRetryWaitsAgain) {
    RaceAt(GameType::Champion, GameStatus::Playing);
    ASSERT_TRUE(StepUntil([&] { return GameController::Instance()->isPlaying(); }, 5s));
    clock.Advance(29s);
    StepFor(1s);
    EXPECT_EQ(Screen("ConfirmUI"), nullptr);
    clock.Advance(2s);
    ASSERT_TRUE(StepUntil([&] { return Screen("ConfirmUI") != nullptr; }, 2s));
    EXPECT_EQ(TextOf("ConfirmUI", "panel/content/txt_message"), GameUI::NETWORK_MESSAGE);
    EXPECT_EQ(TextOf("ConfirmUI", "panel/btn_right"), GameUI::RETRY_TEXT);
    EXPECT_EQ(TextOf("ConfirmUI", "panel/btn_left"), GameUI::EXIT_TEXT);
    clock.Advance(60s);
    StepFor(2s);
    EXPECT_EQ(ScreensNamed("ConfirmUI"), 1) << "one dialog, however long the silence";

    ASSERT_TRUE(Tap("ConfirmUI", "panel/btn_right"));
    StepFor(0.5s);
    EXPECT_EQ(Screen("ConfirmUI"), nullptr);
    clock.Advance(29s);
    StepFor(1s);
    EXPECT_EQ(Screen("ConfirmUI"), nullptr) << "the retry waits 30 s from the tap";
    clock.Advance(2s);
    EXPECT_TRUE(StepUntil([&] { return Screen("ConfirmUI") != nullptr; }, 2s));
}

} // namespace
