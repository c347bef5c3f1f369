#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include "Figures.h"
#include "ShippedRoute.h"
#include "ViewFiles.h"
#include "base/RestartNotice.h"
#include "devices/FitnessDevice.h"
#include "loading/LoadedAssets.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/store/DataFolder.h"
#include "ride/CourseGame.h"
#include "ride/CourseNPC.h"
#include "ride/GameController.h"
#include "ride/GameRole.h"
#include "ride/GradeNPC.h"
#include "ride/TrainingNPC.h"
#include "screens/ride/GameRank.h"
#include "screens/ride/GameRankItem.h"
#include "screens/ride/RideScreenScripts.h"
#include "server/AccountManager.h"
#include "server/ConfigManager.h"
#include "server/ConfigTestSupport.h"
#include "server/CourseDataConfig.h"
#include "server/PathConfig.h"
#include "sim/SimulatedAndroid.h"

namespace {

constexpr double FRAME = 1.0 / 30.0;
constexpr std::int64_t FREE_RIDE = 2004; // route 101, "Route_Lake"
constexpr std::int64_t COURSE = 1001;    // route 101 too
constexpr std::int64_t COACH = 3001;     // a pilot of the course
constexpr std::int64_t GRADE = 2;        // the promotion level on route 106

// A ride (a free ride unless told) on the shipped route with the simulated partner bike at 80 rpm,
// the clock running; prepare may change the configuration first.
class Ride {
public:
    explicit Ride(float routeMetres, GameType type = GameType::Training, std::int64_t gameID = FREE_RIDE,
                  const std::function<void(ConfigManager&)>& prepare = {}, std::int64_t pilotID = 0) {
        ConfigManager& store = ConfigManager::Initialize();
        store.SetAssets(std::make_unique<TestAssets>(std::make_shared<TestAssets::Shared>()));
        StoreFixtureTables(store);
        for (std::int64_t pathId : {101, 106}) { // the free ride's and courses' route, the promotion route
            Configs::PathConfig& route = *store.getPath(pathId);
            route.clip = ShippedClip();
            route.distance = routeMetres;
        }
        if (prepare)
            prepare(store);
        AccountManager::Initialize();
        RoleInfo role;
        role.userId = 10001;
        AccountManager::Instance()->current = role;
        sim::RiderScript script;
        script.rider.cadence = sim::Profile::Constant(80);
        android = std::make_unique<sim::SimulatedAndroid>(std::move(script));
        FitnessDevice::Initialize();
        controller = &GameObject::Create("GameController").AddComponent<GameController>();
        controller->InitGame(type, gameID, pilotID);
        for (int i = 0; i < 30 * 10 && !controller->isPlaying(); ++i)
            engine.Step(FRAME);
    }
    ~Ride() {
        RestartNotice().Raise();
        engine.Step(FRAME);
        android.reset();
    }

    void AddRiders(int count) {
        for (int i = 0; i < count; ++i) {
            Messages::SimpleRoomRoleInfo info;
            info.set_roleid(20'000 + i);
            info.set_direction(i % 3 == 0 ? -1 : 1);
            info.set_startpoint(static_cast<float>(i % 10) * 0.1f);
            GameRole& rider = controller->createRole();
            rider.SetData(info, i % GameController::MAX_LANE);
            rider.speed = 6 + (i % 7) * 0.5;
            controller->AddRecorded(rider);
        }
    }

    // Recorded riders replaying a ride of an hour, one sample a second, each with its driver.
    void AddRecordedRiders(int count) { addRecorded<TrainingNPC>(count); }
    void AddGradeRiders(int count) { addRecorded<GradeNPC>(count); }

    // Steps until the course's computer riders have all joined (the user rides 20 m first).
    void AddComputerRiders(int count) {
        auto joined = [this] {
            int drivers = 0;
            for (const Ref<GameRole>& rider : controller->Roles())
                if (rider && rider->gameObject().GetComponent<CourseNPC>())
                    ++drivers;
            return drivers;
        };
        for (int i = 0; i < 30 * 120 && joined() < count; ++i)
            engine.Step(FRAME);
    }

    Engine engine;
    std::unique_ptr<sim::SimulatedAndroid> android;
    GameController* controller = nullptr;

private:
    template<typename Driver> void addRecorded(int count) {
        constexpr int SAMPLES = 3600;
        for (int i = 0; i < count; ++i) {
            NPCData record;
            record.id = record.roleId = std::to_string(30'000 + i);
            record.startpoint = std::to_string(static_cast<float>(i % 10) * 0.1f);
            record.direction = i % 3 == 0 ? -1 : 1;
            record.equipments = "1001,2001";
            for (int second = 1; second <= SAMPLES; ++second)
                record.datas.push_back(
                    {"80", 6 + static_cast<float>((i + second) % 7) * 0.5f, static_cast<float>(second)});
            controller->AddNPC<Driver>(&record, i % GameController::MAX_LANE);
        }
    }
};

// One ride frame (controller, mode, riders, lanes) with the user and the riders add puts on the
// path, recorded as FIGURE ride_frame_user_and_<count>_<kind>.
void TimeRideFrame(benchmark::State& state, void (Ride::*add)(int), const std::string& kind, const char* label,
                   GameType type = GameType::Training, std::int64_t gameID = FREE_RIDE, std::int64_t pilotID = 0) {
    const int count = static_cast<int>(state.range(0));
    Ride ride(3200, type, gameID, {}, pilotID);
    (ride.*add)(count);
    ride.engine.Step(FRAME);
    const auto started = std::chrono::steady_clock::now();
    for (auto _ : state)
        ride.engine.Step(FRAME);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    state.SetLabel(label);
    state.counters["riders"] = static_cast<double>(ride.controller->Roles().size());
    Figures::Record("ride_frame_user_and_" + std::to_string(count) + "_" + kind,
                    seconds * 1e6 / static_cast<double>(state.iterations()), "us");
}

void RideFrame(benchmark::State& state) {
    TimeRideFrame(state, &Ride::AddRiders, "riders",
                  "per frame; goal 330 us for a whole ride frame of a full room race");
}
BENCHMARK(RideFrame)->Arg(20)->Arg(100)->Unit(benchmark::kMicrosecond);

// The other riders are recorded riders replaying their samples through their drivers.
void RecordedRideFrame(benchmark::State& state) {
    TimeRideFrame(state, &Ride::AddRecordedRiders, "recorded_riders", "per frame, the replay drivers included");
}
BENCHMARK(RecordedRideFrame)->Arg(20)->Unit(benchmark::kMicrosecond);

// A promotion race: the recorded riders replay through the race's drivers, which also rank them.
void PromotionRaceFrame(benchmark::State& state) {
    TimeRideFrame(state, &Ride::AddGradeRiders, "grade_riders", "per frame of a promotion race; goal 330 us",
                  GameType::Grade, GRADE);
}
BENCHMARK(PromotionRaceFrame)->Arg(20)->Unit(benchmark::kMicrosecond);

// A course ridden beside its coach, the computer riders having joined.
void CourseRideFrame(benchmark::State& state) {
    TimeRideFrame(state, &Ride::AddComputerRiders, "coach_and_computer_riders",
                  "per frame of a coached course with its computer riders; goal 330 us", GameType::Course, COURSE,
                  COACH);
}
BENCHMARK(CourseRideFrame)->Arg(CourseGame::COMPUTER_RIDERS)->Unit(benchmark::kMicrosecond);

// The whole ride frame with the head-up display over it (its readouts, and in a free ride the
// ranking board with a row per rider): the HUD is opened before the ride starts, as the scene
// flow does, recorded as FIGURE ride_frame_with_hud_<type>_<count>_riders.
void TimeHudRideFrame(benchmark::State& state, GameType type, std::int64_t gameID, const char* kind) {
    const int count = static_cast<int>(state.range(0));
    RideScreenScripts::Register();
    GameObject* hud = nullptr;
    Ride ride(3200, type, gameID, [&hud](ConfigManager&) { hud = MakeView("Prefabs/GameUI/GameUI.prefab"); });
    ride.AddRiders(count - 1);
    if (GameRank* board = hud ? hud->GetComponentInChildren<GameRank>(true) : nullptr)
        for (const Ref<GameRole>& rider : ride.controller->Roles())
            if (GameObject* row =
                    rider ? MakeView("Prefabs/CommonUI/GameRankItem.prefab", board->content.Get()) : nullptr)
                if (GameRankItem* item = row->GetComponent<GameRankItem>())
                    board->Adopt(*item, *rider);
    for (int i = 0; i < 30 * 5; ++i)
        ride.engine.Step(FRAME);
    const auto started = std::chrono::steady_clock::now();
    for (auto _ : state)
        ride.engine.Step(FRAME);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    state.SetLabel(hud ? "per frame; goal 330 us" : "the HUD template could not be made");
    Figures::Record(std::string("ride_frame_with_hud_") + kind + "_" + std::to_string(count) + "_riders",
                    seconds * 1e6 / static_cast<double>(state.iterations()), "us");
}

void HudCourseFrame(benchmark::State& state) { TimeHudRideFrame(state, GameType::Course, COURSE, "course"); }
BENCHMARK(HudCourseFrame)->Arg(8)->Unit(benchmark::kMicrosecond);

void HudFreeRideFrame(benchmark::State& state) { TimeHudRideFrame(state, GameType::Training, FREE_RIDE, "free_ride"); }
BENCHMARK(HudFreeRideFrame)->Arg(8)->Unit(benchmark::kMicrosecond);

// A 30-minute free ride stepped as fast as the frames go (the application's --fast): how many
// times faster than real time.
void FreeRideThirtyMinutes(benchmark::State& state) {
    constexpr double RIDE_SECONDS = 30 * 60;
    for (auto _ : state) {
        Ride ride(100'000); // longer than 30 minutes at 8 m/s
        const auto started = std::chrono::steady_clock::now();
        const double begin = ride.controller->GameTime();
        while (ride.controller->GameTime() - begin < RIDE_SECONDS)
            ride.engine.Step(FRAME);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        Figures::Record("ride_free_30min_faster_than_real_time", RIDE_SECONDS / seconds, "x");
        benchmark::DoNotOptimize(ride.controller->User()->realDistance);
    }
}
BENCHMARK(FreeRideThirtyMinutes)->Iterations(1)->Unit(benchmark::kMillisecond);

// A 30-minute course (six five-minute steps, the rider on and off the targets) stepped as fast as
// the frames go: how many times faster than real time.
void CourseThirtyMinutes(benchmark::State& state) {
    constexpr int STEPS = 6;
    constexpr float STEP_SECONDS = 5 * 60;
    auto script = [](ConfigManager& store) {
        Configs::CourseDataConfig& steps = *store.getPath(101)->Step();
        steps.courseDataVos.clear();
        for (int i = 0; i < STEPS; ++i) {
            Configs::CourseStepConfig step;
            step.courseStep = i + 1;
            step.stepTime = STEP_SECONDS;
            step.cadencePRM = i % 2 == 0 ? 80 : 120;
            step.distance = STEP_SECONDS * 8;
            steps.courseDataVos.push_back(step);
        }
        steps.Calc();
    };
    for (auto _ : state) {
        Ride ride(100'000, GameType::Course, COURSE, script, COACH); // beside the coach and the computer riders
        const auto* mode = dynamic_cast<const CourseGame*>(ride.controller->game());
        const auto started = std::chrono::steady_clock::now();
        const double begin = ride.controller->GameTime();
        while (mode && !mode->Finished() && ride.controller->GameTime() - begin < STEPS * STEP_SECONDS + 1)
            ride.engine.Step(FRAME);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        const double ridden = ride.controller->GameTime() - begin;
        Figures::Record("ride_course_30min_faster_than_real_time", ridden / seconds, "x");
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage); // the process's peak so far: an upper bound of the ride's
        Figures::Record("ride_course_30min_peak_memory", static_cast<double>(usage.ru_maxrss) / 1024, "MB");
        benchmark::DoNotOptimize(mode ? mode->PassRate() : 0);
        state.SetLabel(mode && mode->Finished() ? "goal at least 1000x, peak memory at most 64 MB"
                                                : "the course did not finish");
    }
}
BENCHMARK(CourseThirtyMinutes)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
