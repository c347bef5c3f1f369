/*
 * Taps the HUD's pause button in a room race and checks whether the pause takes effect, which
 * depends on the room's status. RaceAt opens the HUD, sets the status, starts a controller and
 * returns once the button is visible, so a test can tap at once.
 */
#include <chrono>

#include <gtest/gtest.h>

#include "platform/ui/CanvasGroup.h"
#include "ride/GameController.h"
#include "ride/ShippedConfiguration.h"
#include "rooms/ChampionData.h"
#include "screens/ride/GameUI.h"
#include "server/DataHandler.h"
#include "support/ScreenTest.h"

namespace {

using namespace std::chrono_literals;

// The HUD over a room race of the given status, its start given by the room (GameReady).
class HudRoomPauseTest : public ScreenTest {
protected:
    HudRoomPauseTest() {
        // The configuration is stored before the data handler starts and before any HUD opens.
        StoreShippedConfiguration();
        DataHandler::Initialize();
    }

    GameUI& RaceAt(GameType type, GameStatus status) {
        GameUI& hud = *OpenAs<GameUI>("GameUI", "GameUI", 0);
        // Set before GameReady, so the race starts under the status being tested.
        DataHandler::Instance()->ChampionData().status = status;
        GameController& controller = GameObject::Create("GameController").AddComponent<GameController>();
        controller.InitGame(type, 1, 0);
        controller.GameReady();
        EXPECT_TRUE(StepUntil([&] { return IsShown("GameUI", "pause"); }, 10s));
        return hud;
    }
};

TEST_F(HudRoomPauseTest, APauseBeforeTheRacePlaysOpensNothingAndLeavesTheBikeRiding) {
    for (GameType type : {GameType::Champion, GameType::FriendPK}) {
        SCOPED_TRACE(ToString(type));
        GameUI& hud = RaceAt(type, GameStatus::Ready);
        // Drops what was traced while the race was set up, so the check below sees the tap alone.
        ClearTrace();
        ASSERT_TRUE(Tap("GameUI", "pause"));
        StepFor(1s);
        EXPECT_EQ(Screen("GamePauseUI"), nullptr);
        EXPECT_FALSE(Traced("hud paused")) << "the bike is not paused when nothing could resume it";
        // Alpha 1 means the HUD was not hidden, as it is behind an open pause dialog.
        EXPECT_EQ(CanvasGroup::EffectiveAlpha(hud.gameObject()), 1);
        EXPECT_EQ(GameController::Instance()->TimeScale(), 1);
        // The controller and the HUD go before the next type starts, and the step lets their
        // removal take effect, so Instance() and the screen lookups find the new ones.
        Object::Destroy(GameController::Instance()->gameObject());
        hud.Close();
        Step();
    }
}

TEST_F(HudRoomPauseTest, APauseInAPlayingRaceOpensTheDialogWhileTheRaceClockRunsOn) {
    GameUI& hud = RaceAt(GameType::TeamPK, GameStatus::Playing);
    ASSERT_TRUE(Tap("GameUI", "pause"));
    ASSERT_TRUE(StepUntil([&] { return Screen("GamePauseUI") != nullptr; }, 5s));
    EXPECT_TRUE(Traced("hud paused"));
    EXPECT_EQ(CanvasGroup::EffectiveAlpha(hud.gameObject()), 0);
    EXPECT_EQ(GameController::Instance()->TimeScale(), 1) << "a live race never stops";
}

} // namespace
