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
#include "ui/UIView.h"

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

// Whatever the room service sent, the rider can always leave: the pause dialog opens in every room
// status, and its exit ends the ride (no room is held here, so nothing is asked of a server).
// Without a room at all the ride is lost at once, and the lost dialog's button leads out.
TEST_F(HudRoomRaceTest, EveryRoomStatusHasAWayOutOfTheRide) {
    const GameStatus STATUSES[] = {GameStatus::Lost,    GameStatus::None,  GameStatus::Matching,
                                   GameStatus::NoReady, GameStatus::Ready, GameStatus::Playing,
                                   GameStatus::Played,  GameStatus::Finish};
    for (GameType type : {GameType::Champion, GameType::FriendPK, GameType::TeamPK}) {
        for (GameStatus status : STATUSES) {
            SCOPED_TRACE(ToString(type) + " in status " + std::to_string(static_cast<int>(status)));
            ClearTrace();
            RaceAt(type, status);
            if (status == GameStatus::None) {
                ASSERT_TRUE(StepUntil([&] { return CanTap("ConfirmUI", "panel/btn_right"); }, 5s));
                EXPECT_TRUE(Traced("dialog: 您已离开比赛 [离开]"));
                ASSERT_TRUE(Tap("ConfirmUI", "panel/btn_right"));
            } else {
                ASSERT_TRUE(Tap("GameUI", "pause"));
                ASSERT_TRUE(StepUntil([&] { return CanTap("GamePauseUI", "quit"); }, 5s));
                EXPECT_TRUE(Traced("hud paused"));
                ASSERT_TRUE(Tap("GamePauseUI", "quit"));
                ASSERT_TRUE(StepUntil([&] { return CanTap("GameExitUI", "panel/confirm"); }, 5s));
                Step(); // the dialog's listeners are joined once it has opened
                ASSERT_TRUE(Tap("GameExitUI", "panel/confirm"));
            }
            EXPECT_TRUE(StepUntil([&] { return Traced("hud leaves the ride"); }, 5s));
            // The way home opens the match hub: the next ride starts on a clear screen.
            EXPECT_TRUE(StepUntil([&] { return Screen("MatchUI") != nullptr; }, 5s));
            if (GameController* controller = GameController::Instance())
                Object::Destroy(controller->gameObject());
            for (const std::string& open : ScreenNames())
                if (GameObject* shown = Screen(open))
                    if (UIView* view = shown->GetComponent<UIView>())
                        view->Close();
            StepFor(1s);
        }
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
