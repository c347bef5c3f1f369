#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "../shell/SceneFlowTest.h"
#include "devices/FitnessDevice.h"
#include "loading/LoadedAssets.h"
#include "ride/GamePath.h"
#include "ride/GameRole.h"
#include "ride/TrainingGame.h"
#include "server/AccountManager.h"
#include "server/DataHandler.h"
#include "sim/SimulatedAndroid.h"
#include "standin/CourseRoutes.h"
#include "standin/StandinServer.h"
#include "support/Standin.h"
#include "transport/HttpUtility.h"

// A free ride as the rider meets it: the scene flow over freshly packed bundles, signed in as the
// stand-in's fixture role, the HTTP client aimed at an in-process stand-in (rider data and ride
// results over real sockets), the simulated partner bike pedalled at a constant cadence, and the
// fixture route "Route_Lake" carrying the real path clip of assets/ over a shortened length.
class FreeRideTest : public SceneFlowTest {
protected:
    static constexpr std::int64_t ROLE_ID = 10001;
    static constexpr const char* TOKEN = "standin-game-token-10001";
    static constexpr std::int64_t FREE_RIDE = 2004; // route 101, "Route_Lake"
    static constexpr std::int64_t ROUTE = 101;
    static constexpr float ROUTE_METRES = 400;
    static constexpr int CADENCE = 80; // rpm: the host's bike rides 8 m/s

    explicit FreeRideTest(int cadence = CADENCE) {
        http = &HttpUtility::Initialize();
        http->Select(server->GameApiUrl(), server->AccountApiUrl());
        AccountManager::Initialize();
        RoleInfo role;
        role.userId = ROLE_ID;
        role.token = TOKEN;
        role.sex = "0";
        role.weight = "72kg";
        AccountManager::Instance()->current = role;
        sim::RiderScript script;
        script.rider.cadence = sim::Profile::Constant(cadence);
        android = std::make_unique<sim::SimulatedAndroid>(std::move(script));
        FitnessDevice::Initialize();
        Step();
        Configs::PathConfig& route = Route(ROUTE);
        route.distance = ROUTE_METRES;
        route.clip = ShippedClip();
    }
    ~FreeRideTest() override {
        RestartNotice().Raise();
        Step();
        android.reset();
    }

    // The shipped path clip of a route's data key.
    static Configs::ClipAsset ShippedClip(const std::string& name = "Route_Lake") {
        const std::filesystem::path file =
            std::filesystem::path(CYCLEGAME_SOURCE_ASSETS_DIR) / "GamePath/Clips" / (name + ".fbx");
        std::ifstream in(file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        auto asset = std::make_shared<AnimationClipAsset>();
        asset->path = "Assets/GamePath/Clips/" + name + ".fbx";
        asset->name = name;
        for (char c : text.str())
            asset->bytes.push_back(static_cast<std::byte>(c));
        return asset;
    }

    // From home into the free ride, stepped to the start of riding.
    void RideToTheStart() {
        ASSERT_TRUE(BikeRolls());
        EnterHome();
        Screen("HomeUI")->GetComponent<UIView>()->Close();
        ASSERT_TRUE(Ride(GameType::Training, FREE_RIDE, 0));
        ASSERT_TRUE(StepUntil([&] { return Controller().isPlaying(); }, std::chrono::seconds(10)));
    }

    // From home into the free ride, the route's recorded riders fetched on the way.
    void RideWithRecorded() {
        ASSERT_TRUE(BikeRolls());
        EnterHome();
        std::optional<bool> answer;
        DataHandler::Instance()->GetNPC(GameType::Training, FREE_RIDE, [&](bool success) { answer = success; });
        ASSERT_TRUE(StepUntil([&] { return answer.has_value(); }, std::chrono::seconds(10)));
        Screen("HomeUI")->GetComponent<UIView>()->Close();
        ASSERT_TRUE(Ride(GameType::Training, FREE_RIDE, 0));
        ASSERT_TRUE(StepUntil([&] { return Controller().isPlaying(); }, std::chrono::seconds(10)));
    }

    // Steps until the bike reports the rider's cadence.
    bool BikeRolls() {
        return StepUntil([] { return FitnessDevice::Instance() && FitnessDevice::Instance()->RPM() > 0; },
                         std::chrono::seconds(10));
    }

    std::vector<nlohmann::ordered_json> Uploads() {
        standin::Outcome<std::vector<nlohmann::ordered_json>> stored =
            standin::CourseRoutes::Uploads(server.Server(), ROLE_ID);
        EXPECT_TRUE(stored) << (stored ? "" : stored.Error());
        return stored ? *stored : std::vector<nlohmann::ordered_json>();
    }

    static GameController& Controller() { return *GameController::Instance(); }
    static TrainingGame& Mode() { return *dynamic_cast<TrainingGame*>(Controller().game()); }

    Standin server{{.dataRoutes = Standin::ShippedFixtures("data"),
                    .courseRoutes = Standin::ShippedFixtures("data"),
                    .recordedRiderRoutes = Standin::ShippedFixtures("rides")}};
    HttpUtility* http = nullptr;
    std::unique_ptr<sim::SimulatedAndroid> android;
};
