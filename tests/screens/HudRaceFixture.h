#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "ride/AbstractGame.h"
#include "ride/GameController.h"
#include "ride/GameRole.h"
#include "ride/ShippedConfiguration.h"
#include "rooms/ChampionData.h"
#include "screens/ride/GameUI.h"
#include "server/AccountManager.h"
#include "server/DataHandler.h"
#include "support/ScopedClock.h"
#include "support/ScreenTest.h"

// The real HUD template over a ride controller of the given game type with riders added by
// hand, so that a test sets the figures (distances, places, levels) the HUD's widgets show.
class HudRaceFixture : public ScreenTest {
protected:
    static constexpr std::int64_t USER_ID = 7001;

    HudRaceFixture() {
        StoreShippedConfiguration();
        DataHandler::Initialize();
        AccountManager::Initialize().current.emplace();
        AccountManager::Instance()->current->userId = USER_ID;
    }

    GameUI& RideOf(GameType type, std::int64_t gameId = 1) {
        GameUI& hud = *OpenAs<GameUI>("GameUI", "GameUI", 0);
        DataHandler::Instance()->ChampionData().status = GameStatus::Playing;
        controller = &GameObject::Create("GameController").AddComponent<GameController>();
        controller->InitGame(type, gameId, 0);
        return hud;
    }
    GameRole& AddRider(std::int64_t roleId, const std::string& name, int team = 0) {
        Messages::SimpleRoomRoleInfo info;
        info.set_roleid(roleId);
        info.set_rolename(name);
        info.set_sex("0");
        GameRole& rider =
            controller->AddUser(info, static_cast<int>(controller->Roles().size()) % GameController::MAX_LANE);
        rider.team = team;
        return rider;
    }
    void Ready() {
        controller->GameReady();
        ASSERT_TRUE(StepUntil([&] { return IsShown("GameUI", "pause"); }, std::chrono::seconds(10)));
    }

    GameController* controller = nullptr;
    ManualRealClock clock; // declared before its guard, which it outlives
    ScopedRealClock realTime{clock};
};
