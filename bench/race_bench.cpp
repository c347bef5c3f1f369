#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <benchmark/benchmark.h>

#include "Figures.h"
#include "ShippedRoute.h"
#include "ViewFiles.h"
#include "base/RestartNotice.h"
#include "devices/FitnessDevice.h"
#include "loading/LoadedAssets.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "ride/GameController.h"
#include "ride/GameRole.h"
#include "rooms/UDPClient.h"
#include "screens/ride/RideScreenScripts.h"
#include "server/AccountManager.h"
#include "server/ConfigManager.h"
#include "server/ConfigTestSupport.h"
#include "server/DataHandler.h"
#include "server/GameConfigs.h"
#include "server/PathConfig.h"
#include "sim/SimulatedAndroid.h"

namespace {

constexpr double FRAME = 1.0 / 30.0;
constexpr std::int64_t TEAM_MAP = 5003;
constexpr std::int64_t USER = 10001;
constexpr int LIVE_RIDERS = 8;
constexpr int COMPUTER_RIDERS = 20;
constexpr const char* ROOM = "race-1";

// A team race of eight room members (the user and seven others, four against four) on the
// shipped route with the simulated bike, started by the room and riding, plus computer riders.
class TeamRace {
public:
    TeamRace() {
        ConfigManager& store = ConfigManager::Initialize();
        store.SetAssets(std::make_unique<TestAssets>(std::make_shared<TestAssets::Shared>()));
        StoreFixtureTables(store);
        Configs::PathConfig& route = *store.getPath(store.getChampion(TEAM_MAP)->pathId);
        route.clip = ShippedClip();
        route.distance = 100'000;
        AccountManager::Initialize();
        RoleInfo role;
        role.userId = USER;
        AccountManager::Instance()->current = role;
        // The head-up display is open before the ride starts, as the scene flow opens it.
        RideScreenScripts::Register();
        hud = MakeView("Prefabs/GameUI/GameUI.prefab");
        sim::RiderScript script;
        script.rider.cadence = sim::Profile::Constant(80);
        android = std::make_unique<sim::SimulatedAndroid>(std::move(script));
        FitnessDevice::Initialize();
        UDPClient::Initialize(); // never connected: the samples are built and dropped at the socket
        ChampionData& room = DataHandler::Initialize().ChampionData();
        room.roomId = ROOM;
        room.gameType = GameType::TeamPK;
        room.status = GameStatus::Playing;
        for (int i = 0; i < LIVE_RIDERS; ++i) {
            Messages::SimpleRoomRoleInfo member;
            member.set_roleid(i == 0 ? USER : USER + i);
            member.set_group(1 + i % 2);
            member.set_direction(1);
            room.SetRole(member);
        }
        controller = &GameObject::Create("GameController").AddComponent<GameController>();
        controller->InitGame(GameType::TeamPK, TEAM_MAP, 0);
        for (int i = 0; i < COMPUTER_RIDERS; ++i) {
            Messages::SimpleRoomRoleInfo info;
            info.set_roleid(20'000 + i);
            info.set_direction(1);
            info.set_startpoint(static_cast<float>(i % 10) * 0.01f);
            GameRole& rider = controller->createRole();
            rider.SetData(info, i % GameController::MAX_LANE);
            rider.speed = 6 + (i % 7) * 0.5;
            controller->AddRecorded(rider);
        }
        Messages::M0403_RoomStartResp start;
        start.set_roomid(ROOM);
        start.set_timestamp(1);
        controller->OnRoomStart(start);
        for (int i = 0; i < 30 * 10 && !controller->isPlaying(); ++i)
            engine.Step(FRAME);
    }
    ~TeamRace() {
        RestartNotice().Raise();
        engine.Step(FRAME);
        android.reset();
    }

    // The room's run record of this frame, as the room client hands it over: the room state first,
    // then the ride controller's hook.
    void RoomFrame(std::int64_t frame) {
        run.Clear();
        run.set_roomid(ROOM);
        for (int i = 0; i < LIVE_RIDERS; ++i) {
            Messages::SimpleRoleRunInfo* info = run.add_info();
            info->set_roleid(i == 0 ? USER : USER + i);
            info->set_speed(8 + 0.1 * i);
            info->set_distance(static_cast<double>(frame) * FRAME * (8 + 0.1 * i));
            info->set_timestamp(1 + frame * 33);
            info->set_isstart(1);
        }
        DataHandler::Instance()->ChampionData().OnRoomCadence(run);
        controller->OnRoomCadence(run);
    }

    Engine engine;
    std::unique_ptr<sim::SimulatedAndroid> android;
    GameController* controller = nullptr;
    GameObject* hud = nullptr;
    Messages::M0400_RoomCadenceResp run;
};

// One ride frame of the team race (controller, team mode with its sample loop and wind rule, the
// 28 riders, lanes) with a whole run record of the room applied in it: the room sends one a
// second, so a record in every frame is the heavy side.
void TeamRaceFrame(benchmark::State& state) {
    TeamRace race;
    std::int64_t frame = 0;
    race.RoomFrame(frame++);
    race.engine.Step(FRAME);
    if (!race.hud || !race.controller->isPlaying()) {
        state.SkipWithError(race.hud ? "the race did not start" : "the HUD template could not be made");
        return;
    }
    const auto started = std::chrono::steady_clock::now();
    for (auto _ : state) {
        race.RoomFrame(frame++);
        race.engine.Step(FRAME);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    state.SetLabel("per frame with the HUD; goal 330 us");
    Figures::Record("race_frame_team_8_live_20_computer", seconds * 1e6 / static_cast<double>(state.iterations()),
                    "us");
}
BENCHMARK(TeamRaceFrame)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
