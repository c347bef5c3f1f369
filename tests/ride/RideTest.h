#pragma once

#include <chrono>
#include <memory>
#include <vector>

#include "base/RestartNotice.h"
#include "platform/core/Engine.h"
#include "ride/AbstractGame.h"
#include "ride/GameController.h"
#include "ride/GamePath.h"
#include "ride/GameRole.h"
#include "ride/ShippedConfiguration.h"
#include "server/AccountManager.h"
#include "support/EngineTest.h"

// A ride controller on its own, without scenes or screens: the stand-in's shipped tables, the
// signed-in fixture role, and a route that carries a straight path clip along +z (1 clip second
// a metre) unless a test gives it another.
class RideTest : public EngineTest {
protected:
    static constexpr std::int64_t ROLE_ID = 10001;
    static constexpr std::int64_t FREE_RIDE = 2004; // route 101
    static constexpr std::int64_t GRADE = 1;        // route 106
    static constexpr float ROUTE_METRES = 1000;

    RideTest() {
        StoreShippedConfiguration();
        AccountManager::Initialize();
        RoleInfo role;
        role.userId = ROLE_ID;
        role.sex = "0";
        AccountManager::Instance()->current = role;
        for (std::int64_t route : {101, 106}) {
            Configs::PathConfig& path = *ConfigManager::Instance()->getPath(route);
            path.distance = ROUTE_METRES;
            path.clip = StraightClip(ROUTE_METRES);
        }
    }
    ~RideTest() override {
        RestartNotice().Raise();
        Step();
    }

    // A clip asset of a straight road along +z, one clip second a metre.
    static Configs::ClipAsset StraightClip(float metres) {
        auto asset = std::make_shared<AnimationClipAsset>();
        asset->path = "Assets/GamePath/Clips/Straight.fbx";
        const std::string text = "{\"keys\": [{\"t\": 0, \"p\": [0, 0, 0]}, {\"t\": " + std::to_string(metres) +
                                 ", \"p\": [0, 0, " + std::to_string(metres) + "]}]}";
        for (char c : text)
            asset->bytes.push_back(static_cast<std::byte>(c));
        return asset;
    }

    GameController& Controller() { return AddObjectWith<GameController>("GameController"); }
    // A controller whose ride of that type has started.
    GameController& Riding(GameType type, std::int64_t gameID) {
        GameController& controller = Controller();
        controller.InitGame(type, gameID, 0);
        EXPECT_TRUE(StepUntil([&] { return controller.isPlaying(); }, std::chrono::seconds(10)));
        return controller;
    }
    // Another rider on the path, not yet moving.
    GameRole& Rider(GameController& controller, std::int64_t roleId, int lane, double distance, int direction = 1) {
        Messages::SimpleRoomRoleInfo info;
        info.set_roleid(roleId);
        info.set_direction(direction);
        info.set_distance(distance);
        GameRole& rider = controller.createRole();
        rider.SetData(info, lane);
        controller.AddRecorded(rider);
        return rider;
    }
};
