/*
 * Runs the part of a ride that the modes share, from controller events and repeating timers. Awake
 * subscribes to the ride controller's phases; the start phase clears the samples and starts the
 * timers, and quit, finish or destruction cancels them. While they run, device readings flow into
 * the user rider, samples collect in points, and the load level and wind term are refreshed. The
 * getters look up controller, rider and configuration when called and fall back to zero or empty
 * text when one is missing, so they can be asked before a ride is set up.
 */
#include "ride/AbstractGame.h"

#include <algorithm>
#include <charconv>

#include "devices/FitnessDevice.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/log/Log.h"
#include "ride/GameController.h"
#include "ride/GameRole.h"
#include "server/AccountManager.h"
#include "server/DataHandler.h"
#include "server/GameConfigs.h"
#include "server/PathConfig.h"
#include "ui/IRewardView.h"
#include "ui/UIPath.h"
#include "ui/UIViewRoot.h"

namespace {

// Indices into the timers array, whose size of five is fixed in the header; a further slot needs a
// larger array.
enum TimerSlot : std::size_t { SAMPLE_TIMER, DEVICE_TIMER, WIND_TIMER, PULL_TIMER, PUSH_TIMER };

} // namespace

// The handlers capture this, so OnDestroy has to clear them. They call virtual methods, so a
// mode's override receives the event, but a mode that overrides Awake must still call this one or
// it hears nothing of the ride.
void AbstractGame::Awake() {
    autoLoadLevel = true;
    subscriptions.Add(GameController::onInit.Subscribe([this] { onInit(); }));
    subscriptions.Add(GameController::onWarm.Subscribe([this] { onWarm(); }));
    subscriptions.Add(GameController::onReady.Subscribe([this] { onReady(); }));
    subscriptions.Add(GameController::onStart.Subscribe([this] { onStart(); }));
    subscriptions.Add(GameController::onQuit.Subscribe([this] { onQuit(); }));
    subscriptions.Add(GameController::onFinish.Subscribe([this] { onFinish(); }));
}

void AbstractGame::OnEnable() {
    // The wind is rolled once and survives disabling and re-enabling. SetWind raises the same
    // flag, so a wind set before the first enable is not overwritten here.
    if (isWindRolled)
        return;
    isWindRolled = true;
    wind = Random::Range(0.0f, 360.0f);
    // The upper bound of an integer range is exclusive, so the + 1 makes level 6 reachable; level
    // 0 means no wind.
    windLevel = Random::Range(0, MAX_WIND_LEVEL + 1);
}

void AbstractGame::OnDestroy() {
    subscriptions.Clear();
    cancelTimers();
}

void AbstractGame::SetWind(float degrees, int level) {
    isWindRolled = true;
    wind = degrees;
    windLevel = level;
}

GameRole* AbstractGame::User() {
    GameController* controller = GameController::Instance();
    return controller ? controller->User() : nullptr;
}

int AbstractGame::EffectiveCadence() const {
    FitnessDevice* device = FitnessDevice::Instance();
    return device ? device->RPM() : 0;
}

float AbstractGame::AvgSpeed() const {
    GameRole* user = User();
    return user ? static_cast<float>(user->AvgSpeed()) : 0;
}

// The ridden share of the route, from 0 to 1: 1500 m of 2000 m gives 0.75, and riding past the end
// stays at 1. The negated comparison also turns away a distance that is not a number. A mode can
// replace this measure, and UploadRecord then sends the mode's value.
float AbstractGame::PassRate() const {
    GameRole* user = User();
    const float distance = Distance();
    if (!user || !(distance > 0))
        return 0;
    return std::clamp(static_cast<float>(user->realDistance / distance), 0.0f, 1.0f);
}

// About one point for 100 m, cut down to a whole number, and none for a ride shorter than 60
// seconds: 2350 m gives 23. The float factor is a hair under 0.01 once widened to double, so
// exactly 100 m still gives 0.
int AbstractGame::RidingPoint() const {
    GameRole* user = User();
    if (!user || Duration() < 60)
        return 0;
    return static_cast<int>(user->realDistance * static_cast<double>(0.01f));
}

float AbstractGame::Distance() const { return game ? game->Distance() : 0; }

std::string AbstractGame::Video() const { return game ? game->Video() : std::string(); }

bool AbstractGame::VideoGame() const { return game && game->VideoGame(); }

std::string AbstractGame::Name() const { return path ? path->pathName : std::string(); }

std::int64_t AbstractGame::PathID() const { return path ? path->pathId : 0; }

float AbstractGame::Duration() const {
    GameController* controller = GameController::Instance();
    return controller ? controller->GameTime() : 0;
}

int AbstractGame::AvgCadence() const {
    GameRole* user = User();
    return user ? user->AvgCadence() : 0;
}

int AbstractGame::Calorie() const {
    GameRole* user = User();
    return user ? static_cast<int>(user->calorie) : 0;
}

// Listeners of the step event run first, so those of the cadence event are told after the new step
// is known. Either step may be null, as at the end of a script.
void AbstractGame::ShowHintInfo(const Configs::CourseStepConfig* step, const Configs::CourseStepConfig* nextStep,
                                bool real) {
    onStepChange.Raise(step, nextStep, real);
    onCadenceChanged.Raise();
}

void AbstractGame::onInit() { Log::Info("onInit"); }
void AbstractGame::onWarm() { Log::Info("onWarm"); }
void AbstractGame::onReady() { Log::Info("onReady"); }

void AbstractGame::onStart() {
    Log::Info("onStart");
    // Samples of an earlier start must go before the sampling timer runs, or they would be
    // uploaded with this ride.
    points.clear();
    repeat(SAMPLE_TIMER, SAMPLE_FIRST, SAMPLE_EVERY, &AbstractGame::CheckPoint);
    // A first delay of 0 runs the operation inside this call, so the rider, wind and load are
    // updated before onStart returns. A mode that sets up its own state after calling the base
    // must cope with these early runs.
    repeat(DEVICE_TIMER, 0, DEVICE_EVERY, &AbstractGame::CheckCadence);
    repeat(WIND_TIMER, 0, WIND_EVERY, &AbstractGame::CheckWind);
    repeat(PULL_TIMER, 0, PULL_EVERY, &AbstractGame::CheckLoadLevel);
    repeat(PUSH_TIMER, 0, PUSH_EVERY, &AbstractGame::UpdateLoadLevel);
}

void AbstractGame::onQuit() {
    Log::Info("onQuit");
    cancelTimers();
}

void AbstractGame::onFinish() {
    Log::Info("onFinish");
    cancelTimers();
}

// Calling through the member pointer still dispatches virtually, so a mode's CheckPoint or
// CheckCadence is what runs. The delayed case takes a one-shot timer that runs the operation and
// then puts a repeating timer in the same slot: sampling comes at 0.95, 1.95, 2.95 seconds and so
// on.
void AbstractGame::repeat(std::size_t timer, float first, float interval, void (AbstractGame::*operation)()) {
    Timers& clock = Engine::Current().GetTimers();
    // Starting again replaces the slot's timer; otherwise two would run side by side and the
    // samples would double.
    clock.Cancel(timers[timer]);
    auto every = [this, timer, interval, operation] {
        (this->*operation)();
        timers[timer] =
            Engine::Current().GetTimers().Every(*this, interval, [this, operation] { (this->*operation)(); });
    };
    if (first <= 0) {
        every();
        return;
    }
    timers[timer] = clock.Once(*this, first, every);
}

void AbstractGame::cancelTimers() {
    // OnDestroy also comes here, possibly when the engine is already gone and its timers with it.
    if (!Engine::HasCurrent())
        return;
    for (TimerId& timer : timers) {
        Engine::Current().GetTimers().Cancel(timer);
        timer = TimerId{};
    }
}

void AbstractGame::CheckPoint() {
    GameController* controller = GameController::Instance();
    GameRole* user = User();
    // A paused ride, with time scale 0, adds no sample, so the list follows ridden time and not
    // waiting time.
    if (!controller || controller->TimeScale() == 0 || !user)
        return;
    FitnessDevice* device = FitnessDevice::Instance();
    PointData point;
    point.timer = static_cast<float>(user->costTime);
    // Without a device the sample is still kept, with its readings at their defaults, so the time
    // line has no gap.
    if (device) {
        point.rate = device->RPM();
        point.speed = device->Speed();
        point.watt = device->Watt();
        point.heartRate = device->HeartRate();
        point.drag = device->DeviceObstacle();
    }
    points.push_back(point);
}

// Runs ten times a second. With no device the rider is given zero cadence and speed, so it does
// not ride on with the last reading.
void AbstractGame::CheckCadence() {
    GameRole* user = User();
    FitnessDevice* device = FitnessDevice::Instance();
    if (device && user)
        device->SetLoadInfo(user->slope);
    if (user)
        user->SetSpeedWithCadence(device ? device->RPM() : 0, device ? device->Speed() : 0, Type());
}

void AbstractGame::UpdateLoadLevel() {
    GameController* controller = GameController::Instance();
    FitnessDevice* device = FitnessDevice::Instance();
    // A mode that turns autoLoadLevel off has to push its levels itself, as the course ride does
    // at its steps.
    if (autoLoadLevel && controller && device)
        device->SetLoadLevel(controller->Obstacle(), false);
}

void AbstractGame::CheckLoadLevel() {
    Log::Info("CheckLoadLevel {}", autoLoadLevel ? "True" : "False");
    if (!autoLoadLevel)
        return;
    if (FitnessDevice* device = FitnessDevice::Instance())
        device->CheckLoadLevel();
}

void AbstractGame::CheckWind() {
    GameRole* user = User();
    // At level 0 the stored term stays as it is and no event is raised. Otherwise the term is
    // worked out again on each run, because the rider's heading changes along the route.
    if (windLevel == 0 || !user)
        return;
    windObstacle = WindTerm(user->Heading(), wind, windLevel);
    onObstacleChanged.Raise();
}

int AbstractGame::WindTerm(float heading, float windDegrees, int level) {
    const float x = std::fabs(heading - windDegrees);
    const int windClass = x <= 30 ? -2 : x <= 60 ? -1 : x <= 120 ? 0 : x <= 150 ? 1 : 2;
    return static_cast<int>(std::nearbyint(static_cast<float>(windClass * level) * 0.5f));
}

// Splits at commas and keeps the order. "12,,x7,30" with level 4 gives titles 12 and 30, then
// level 4: the empty part is skipped silently and x7 with a warning. A level of 0 or less adds
// nothing.
std::vector<std::pair<int, std::int64_t>> AbstractGame::RewardList(const std::string& titles, int level) {
    std::vector<std::pair<int, std::int64_t>> rewards;
    std::size_t begin = 0;
    while (begin <= titles.size()) {
        const std::size_t end = std::min(titles.find(',', begin), titles.size());
        const std::string_view part(titles.data() + begin, end - begin);
        std::int64_t id = 0;
        if (!part.empty()) {
            auto [rest, failure] = std::from_chars(part.data(), part.data() + part.size(), id);
            // The whole part must be a number, so "12a" is refused although its start parses; a
            // number too large for 64 bits is refused as well.
            if (failure == std::errc() && rest == part.data() + part.size())
                rewards.emplace_back(IRewardView::TITLE, id);
            else
                Log::Warn("ShowReward: a title that is no id is left out");
        }
        begin = end + 1;
    }
    if (level > 0)
        rewards.emplace_back(IRewardView::LEVEL, level);
    return rewards;
}

void AbstractGame::ShowReward(const std::string& titles, int level) {
    std::vector<std::pair<int, std::int64_t>> rewards = RewardList(titles, level);
    UIViewRoot* root = UIViewRoot::Instance();
    if (rewards.empty() || !root)
        return;
    // The callback holds its own copy of the rewards, so it does not depend on this call's locals
    // still existing when the view arrives.
    root->LoadView<IRewardView>(UIPath::RewardUI.branch, UIPath::RewardUI.name,
                                std::function<void(IRewardView*)>([rewards](IRewardView* popup) {
                                    if (popup)
                                        popup->Init(rewards);
                                    else
                                        Log::Warn("RewardUI could not be opened; {} rewards not shown", rewards.size());
                                }));
}

// A snapshot taken at the call, with the samples copied, so later changes to the mode do not reach
// it. Type, PassRate and RidingPoint are virtual: a course ride therefore sends its step average
// as degree. The comment is left for the mode to fill in.
RideResultUpload::Ride AbstractGame::UploadRecord(std::int64_t ticks) const {
    GameRole* user = User();
    RideResultUpload::Ride ride;
    ride.pathID = PathID();
    ride.direction = user ? user->direction : 0;
    ride.calorie = static_cast<float>(Calorie());
    ride.duration = Duration();
    ride.distance = user ? static_cast<float>(user->realDistance) : 0;
    ride.cadence = static_cast<float>(AvgCadence());
    ride.ridingPoint = static_cast<float>(RidingPoint());
    ride.degree = PassRate();
    ride.startPoint = user ? user->StartPointR() : 0;
    ride.datas = points;
    ride.gameType = Type();
    ride.ticks = ticks;
    return ride;
}

GameRole* AbstractGame::AddUserAtStart(int lane) {
    GameController* controller = GameController::Instance();
    if (!controller)
        return nullptr;
    Messages::SimpleRoomRoleInfo info = UserInfo();
    // Set after UserInfo, which leaves start point and direction open.
    info.set_startpoint(0);
    info.set_direction(1);
    return &controller->AddUser(info, lane);
}

Messages::SimpleRoomRoleInfo AbstractGame::UserInfo() const {
    Messages::SimpleRoomRoleInfo info;
    AccountManager* accounts = AccountManager::Instance();
    const RoleInfo* role = accounts ? accounts->Current() : nullptr;
    // Without a current role the personal fields stay unset, and the record still carries the
    // route and the zeroed race state.
    if (role) {
        info.set_roleid(role->RoleID());
        info.set_rolename(role->userName);
        info.set_rolelevel(role->level);
        info.set_city(role->regionCity);
        info.set_sex(role->sex);
        info.set_title(role->title);
        info.set_headicon(role->headIcon);
    }
    info.set_mapid(PathID());
    if (DataHandler* hub = DataHandler::Instance()) {
        info.set_bikeid(hub->BikeID());
        info.set_clothid(hub->ClothID());
    }
    info.set_rankno(0);
    info.set_costtime(0);
    info.set_isover(0);
    return info;
}
