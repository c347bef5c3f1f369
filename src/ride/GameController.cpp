/*
 * Runs one ride from set-up to its end and keeps its clock, its rider list and the lane, wind and
 * nearby-rider checks. InitGame comes first: it adds the mode for the game type and loads its
 * data, after which a timer or, in a room race, a GameReady call leads to onGameReady. From there
 * waitForSceneReady raises onWarm and onReady and arms the timer for startGame, which sets playing
 * so that Update moves the clock. Finish, Quit and GameOver report the end through static events,
 * which the camera and other listeners subscribe to. OnHeartbeat can halt the ride by setting
 * isStopped.
 */
#include "ride/GameController.h"

#include <algorithm>
#include <cmath>

#include "devices/FitnessDevice.h"
#include "loading/ResourceManager.h"
#include "loading/ResourcesLoader.h"
#include "platform/core/Awaitables.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Task.h"
#include "platform/log/Log.h"
#include "platform/log/Trace.h"
#include "platform/ui/ViewInstantiator.h"
#include "ride/AbstractGame.h"
#include "ride/ChampionGame.h"
#include "ride/CourseGameDIY.h"
#include "ride/FTPGame.h"
#include "ride/FriendPKGame.h"
#include "ride/GamePath.h"
#include "ride/GradeGame.h"
#include "ride/PathTracker.h"
#include "ride/PlainGame.h"
#include "ride/PostProfile.h"
#include "ride/RideEffect.h"
#include "ride/RideScene.h"
#include "ride/RiderFigureBuilder.h"
#include "ride/SpeedEffect.h"
#include "ride/TeamPKGame.h"
#include "ride/TrainingGame.h"
#include "rooms/UDPClient.h"
#include "server/AccountManager.h"
#include "server/DataHandler.h"
#include "server/PathConfig.h"
#include "ui/ViewTemplateCache.h"

namespace {

void SetLoaderSpeed(std::int32_t speed) {
    if (ResourcesLoader* loader = ResourcesLoader::Instance())
        loader->SetSpeed(speed);
}

// Without a loader nothing counts as loading, so the waits built on this end at once instead of
// hanging.
bool IsLoading() {
    ResourcesLoader* loader = ResourcesLoader::Instance();
    return loader && loader->LoadingCount() > 0;
}

// The room time: seconds since the room's start as the server last reported it.
float RoomTime() {
    DataHandler* hub = DataHandler::Instance();
    return hub ? static_cast<float>(hub->ChampionData().gameTime) : 0;
}

} // namespace

std::map<GameType, GameController::ModeMaker>& GameController::Modes() {
    // Built on first use, so RegisterMode can add or replace a maker before a controller exists.
    // InitGame looks its type up once, so a later change affects only rides set up afterwards.
    static std::map<GameType, ModeMaker> modes{
        {GameType::Training, [](GameObject& object) -> AbstractGame& { return object.AddComponent<TrainingGame>(); }},
        {GameType::Course, [](GameObject& object) -> AbstractGame& { return object.AddComponent<CourseGame>(); }},
        {GameType::DiyCourse, [](GameObject& object) -> AbstractGame& { return object.AddComponent<CourseGameDIY>(); }},
        {GameType::FTP, [](GameObject& object) -> AbstractGame& { return object.AddComponent<FTPGame>(); }},
        {GameType::Champion, [](GameObject& object) -> AbstractGame& { return object.AddComponent<ChampionGame>(); }},
        {GameType::FriendPK, [](GameObject& object) -> AbstractGame& { return object.AddComponent<FriendPKGame>(); }},
        {GameType::TeamPK, [](GameObject& object) -> AbstractGame& { return object.AddComponent<TeamPKGame>(); }},
        {GameType::Grade, [](GameObject& object) -> AbstractGame& { return object.AddComponent<GradeGame>(); }}};
    return modes;
}

void GameController::RegisterMode(GameType gameType, ModeMaker maker) { Modes()[gameType] = std::move(maker); }

void GameController::BindFields(ViewBinder&) {}

void GameController::Awake() {
    SingletonBehaviour<GameController>::Awake();
    playing = false;
    path = Ref<GamePath>(gameObject().GetComponent<GamePath>());
    if (!path)
        path = Ref<GamePath>(&gameObject().AddComponent<GamePath>());
    gameObject().AddComponent<RiderFigureBuilder>();
    camera = Ref<GameCamera>(&gameObject().AddComponent<GameCamera>());
    // The ride camera's post-processing, handed the route's profile by InitGame on 3D rides.
    if (!gameObject().GetComponent<PostProfile>())
        gameObject().AddComponent<PostProfile>();
    subscriptions.Add(
        UDPClient::onHeartbeat.Subscribe([this](const Messages::M0414_HeartbeatResp& resp) { OnHeartbeat(resp); }));
}

void GameController::OnDestroy() {
    subscriptions.Clear();
    // The timers belong to the engine, which may already be gone when the scene is torn down at
    // shutdown.
    if (Engine::HasCurrent()) {
        Timers& timers = Engine::Current().GetTimers();
        timers.Cancel(readyTimer);
        timers.Cancel(startTimer);
        cancelChecks();
    }
    // These events are static and outlive the controller; handlers left in them would be called
    // again during the next ride.
    for (Event<>* event : {&onInit, &onPrepared, &onReady, &onStart, &onQuit, &onLost, &onFinish})
        event->Clear();
    onAddRole.Clear();
    onCheck.Clear();
    SingletonBehaviour<GameController>::OnDestroy();
}

void GameController::Update() {
    if (isStopped)
        return;
    // While not playing the step is 0, so the clock stands still without a separate test; a time
    // scale of 0 does the same during the ride.
    deltaTime = playing ? timeScale * Time::deltaTime() : 0;
    gameTime += deltaTime;
    calcLane();
}

bool GameController::VideoGame() const { return mode && mode->VideoGame(); }

float GameController::WarmTime() const { return mode ? mode->WarmTime() : 0; }

float GameController::Slope() const { return user ? user->slope : 0; }

GameObject& GameController::roleParent() {
    if (!roleRoot) {
        GameObject* found = GameObject::Find("RoleRoot");
        roleRoot = Ref<GameObject>(found ? found : &gameObject());
    }
    return *roleRoot;
}

void GameController::InitGame(GameType gameType, std::int64_t gameId, std::int64_t pilotId) {
    if (mode) {
        Log::Warn("InitGame {} {}: a ride is already set up here", ToString(gameType), gameId);
        return;
    }
    type = gameType;
    pilot = pilotId;
    id = gameId;
    auto maker = Modes().find(gameType);
    AbstractGame& added =
        maker != Modes().end() ? maker->second(gameObject()) : gameObject().AddComponent<PlainGame>(gameType);
    mode = Ref<AbstractGame>(&added);
    if (ResourceManager* resources = ResourceManager::Instance())
        rolePrefab = resources->LoadPrefab("Role", "GameRole");
    added.LoadGameData(gameId);
    path->SetPath();
    // Riders must be added after this point, since the list and the look-up both start empty here.
    roles.clear();
    rolesById.clear();
    Trace::Linef("ride set up: type {}, game {}, pilot {}", static_cast<int>(gameType), gameId, pilotId);
    onInit.Raise();
    if (!VideoGame()) {
        // Follows onInit because ShowPoint ends straight away when there is no user rider yet.
        StartCoroutine(ShowPoint());
        handPostProfile();
    }
    ready = false;
    // A room race goes no further by itself: it raises onPrepared once loading is done, and the
    // warm-up then needs a GameReady call. Other types arm a timer that calls onGameReady.
    if (IsRoomRace(gameType)) {
        StartCoroutine(waitForScenePrepared());
        return;
    }
    readyTimer = Engine::Current().GetTimers().Once(*this, SOLO_READY_DELAY, [this] { onGameReady(); });
}

Task GameController::waitForScenePrepared() {
    SetLoaderSpeed(ResourcesLoader::RIDE_PREPARE_SPEED);
    co_await WaitWhile([] { return IsLoading(); });
    onPrepared.Raise();
    SetLoaderSpeed(ResourcesLoader::RIDE_SPEED);
}

GameObject* GameController::placeArch(const char* effect, double start, int direction, float point, float lift) {
    GameObject* made = RideEffect::Instantiate("ShowPoint", effect, roleParent());
    if (!made)
        return nullptr;
    GameObject& arch = *made;
    arch.transform.localPosition = Vector3::Zero();
    arch.transform.localRotation = Quaternion::Identity();
    const float dir = static_cast<float>(direction);
    // The point is counted from the start in the direction of the ride: start 100, direction -1
    // and point 30 give 70, and the helper sample, 0.1 m earlier on the ride, lies at 70.1.
    const float at = static_cast<float>(start) + point * dir;
    path->SampleAnimation(&arch, at - 0.1f * dir);
    const Vector3 a = arch.transform.localPosition;
    path->SampleAnimation(&arch, at);
    const Vector3 b = arch.transform.localPosition;
    // Points back along the ride, from the arch to the helper sample, and becomes the arch's own x
    // axis, because LookRotation gets its cross product with up as the forward axis. With the
    // height removed, the arch stands upright on a slope too.
    Vector3 right = a - b;
    right.y = 0;
    right = right.Normalized();
    arch.transform.localRotation = Quaternion::LookRotation(Vector3::Cross(right, Vector3::Up()), Vector3::Up());
    arch.transform.localPosition = b + Vector3::Up() * lift;
    arch.transform.localScale = Vector3::One();
    return &arch;
}

Task GameController::ShowPoint() {
    if (type == GameType::FTP || !user || !path)
        co_return;
    // Copied before the waits, so the finish arch is measured from the same start as the start
    // arch, even if the rider's values change meanwhile.
    const double start = user->startPoint;
    const int direction = user->direction;
    Ref<GameObject> startArch(placeArch(START_ARCH, start, direction, path->StartPoint(), 1.5f));
    co_await WaitUntil([this] { return user && user->realDistance > START_ARCH_GONE_AFTER; });
    if (startArch)
        Object::Destroy(*startArch);
    // On a 5000 m ride this ends once more than 4800 m are ridden. It is reached only after the
    // first wait, so on a 200 m ride the finish arch appears just past 50 m.
    co_await WaitUntil([this] { return user && mode && mode->Distance() - user->realDistance < FINISH_ARCH_BEFORE; });
    placeArch(FINISH_ARCH, start, direction, path->EndPoint(), 0);
    placeArch(FINISH_BANNER, start, direction, path->EndPoint(), 7);
}

void GameController::onGameReady() {
    // The solo timer and GameReady both end up here, and the call may be repeated; the flag lets
    // the warm-up start a single time.
    if (ready || isStopped)
        return;
    ready = true;
    playing = false;
    deltaTime = 0;
    gameTime = 0;
    if (user)
        onRoleSelected(user->roleId);
    StartCoroutine(waitForSceneReady());
}

Task GameController::waitForSceneReady() {
    SetLoaderSpeed(ResourcesLoader::RIDE_PREPARE_SPEED);
    co_await WaitWhile([] { return IsLoading(); });
    Trace::Line("ride warm-up");
    onWarm.Raise();
    // The countdown is part of the warm-up time: a warm-up of 8 seconds waits 5 here, and the last
    // 3 fall to startTimer after onReady. A warm-up of 0 skips this wait but not the countdown.
    if (float warm = WarmTime(); warm > 0)
        co_await WaitForSeconds(warm - static_cast<float>(PREPARE_COUNT_DOWN));
    Trace::Line("ride ready");
    onReady.Raise();
    float countDown = static_cast<float>(PREPARE_COUNT_DOWN);
    // A room's start is shared, so time already gone there is taken off: room time 1 leaves 2
    // seconds, and 3 or more leaves a delay of 0.
    if (IsRoomRace(type))
        countDown = std::trunc(std::max(0.0f, static_cast<float>(PREPARE_COUNT_DOWN) - RoomTime()));
    startTimer = Engine::Current().GetTimers().Once(*this, countDown, [this] { startGame(); });
    SetLoaderSpeed(ResourcesLoader::RIDE_SPEED);
}

void GameController::startGame() {
    if (FitnessDevice* device = FitnessDevice::Instance())
        device->Play();
    // A late entrant's clock begins partway: room time 9 gives 4, while 5 or less gives 0.
    gameTime = IsRoomRace(type) ? std::max(0.0f, RoomTime() - 5) : 0;
    deltaTime = 0;
    // Set before onStart, so its handlers already see isPlaying as true.
    playing = true;
    Trace::Line("ride started");
    onStart.Raise();
    Timers& timers = Engine::Current().GetTimers();
    checkPointTimer = timers.Every(*this, CHECK_POINT_EVERY, [this] { CheckPoint(); });
    CheckWind();
    checkWindTimer = timers.Every(*this, CHECK_WIND_EVERY, [this] { CheckWind(); });
    // This first check names the user alone, whereas CheckPoint lists riders near the selected one
    // and leaves that one out.
    std::vector<GameRole*> alone;
    if (user)
        alone.push_back(user.Get());
    onCheck.Raise(type, alone);
}

void GameController::cancelChecks() {
    Timers& timers = Engine::Current().GetTimers();
    timers.Cancel(checkPointTimer);
    timers.Cancel(checkWindTimer);
}

void GameController::Finish() {
    if (FitnessDevice* device = FitnessDevice::Instance())
        device->End();
    cancelChecks();
    Trace::Line("ride finished");
    onFinish.Raise();
    if (type != GameType::FTP && user)
        user->Finish();
}

void GameController::Quit() {
    if (FitnessDevice* device = FitnessDevice::Instance())
        device->End();
    // Leaving a room race that is being played is handed to the mode, and onQuit is not raised on
    // this path. Otherwise the controller cancels its own timers and raises onQuit itself.
    if (IsRoomRace(type)) {
        DataHandler* hub = DataHandler::Instance();
        if (hub && hub->ChampionData().status == GameStatus::Playing) {
            if (mode)
                mode->QuitGame();
            return;
        }
    }
    // Leaving before the start also ends the count-down.
    Engine::Current().GetTimers().Cancel(startTimer);
    Engine::Current().GetTimers().Cancel(readyTimer);
    cancelChecks();
    Trace::Line("ride left");
    onQuit.Raise();
}

void GameController::GameOver() {
    if (isGameOver)
        return;
    isGameOver = true;
    for (const Ref<GameRole>& rider : roles)
        if (rider)
            rider->GameOver();
    onFinish.Raise();
}

void GameController::Lost() {
    Trace::Line("ride lost: the room link is gone");
    onLost.Raise();
}

void GameController::SetTimeScale(float scale) {
    // Riders in a room share its time, so a room race cannot be slowed or paused: a request for 0
    // still gives 1, and onPause reports false.
    timeScale = IsRoomRace(type) ? 1 : scale;
    onPause.Raise(timeScale == 0);
}

void GameController::OnHeartbeat(const Messages::M0414_HeartbeatResp& resp) {
    if (resp.roleid() != 0)
        return;
    // With this set, Update no longer moves the clock or the lanes, and onGameReady refuses a
    // later start. The timers and coroutines must go too, or a countdown under way would still
    // reach startGame.
    isStopped = true;
    Timers& timers = Engine::Current().GetTimers();
    timers.Cancel(readyTimer);
    timers.Cancel(startTimer);
    cancelChecks();
    StopAllCoroutines();
}

// Falls back step by step: a copy of the template, else a bare object, and a GameRole component is
// added when the object has none. The new rider is neither listed nor announced; addRider or
// AddUser does that once its data is set.
GameRole& GameController::createRole() {
    GameObject* made = nullptr;
    if (rolePrefab) {
        Result<std::shared_ptr<const ViewTemplate>> view = ViewTemplateCache::Get(rolePrefab, "Role/GameRole");
        if (view) {
            Result<GameObject*> copy = ViewInstantiator::Instantiate(**view, &roleParent());
            if (copy)
                made = *copy;
            else
                Log::Error("createRole: {}", copy.error().message);
        }
    }
    if (!made) // the template is preloaded at start-up; a rider without it still rides
        made = &GameObject::Create("GameRole", roleParent());
    made->SetParent(&roleParent());
    made->transform.localPosition = Vector3::Zero();
    made->transform.localScale = Vector3::One();
    made->transform.localRotation = Quaternion::Identity();
    GameRole* rider = made->GetComponent<GameRole>();
    return rider ? *rider : made->AddComponent<GameRole>();
}

// The rider's roleId must be set before this call, as it is the map key; a second rider with the
// same id replaces the first in the map while both stay in the list. onAddRole comes before the
// listing, so its handlers do not yet find the rider in Roles().
void GameController::addRider(GameRole& rider, bool isAnnounced) {
    if (isAnnounced)
        onAddRole.Raise(rider);
    roles.emplace_back(&rider);
    rolesById[rider.roleId] = Ref<GameRole>(&rider);
}

GameRole& GameController::AddUser(const Messages::SimpleRoomRoleInfo& info, int lane) {
    GameRole& rider = createRole();
    rider.SetData(info, lane);
    onAddRole.Raise(rider);
    AccountManager* accounts = AccountManager::Instance();
    // Only the rider whose id matches the account's role id becomes the user and the selected
    // rider; others are just announced and listed. Since onAddRole has already been raised, its
    // handlers cannot yet recognise this rider through User().
    if (accounts && info.roleid() == accounts->RoleID()) {
        user = selectedRole = Ref<GameRole>(&rider);
        addPathTracker(info.direction());
        GameObject::Create("SpeedEffect", roleParent()).AddComponent<SpeedEffect>().SetTarget(camera.Get(), &rider);
        onSelectedRoleChanged.Raise(rider);
    }
    roles.emplace_back(&rider);
    rolesById[rider.roleId] = Ref<GameRole>(&rider);
    return rider;
}

void GameController::handPostProfile() {
    PostProfile* post = gameObject().GetComponent<PostProfile>();
    const Configs::PathConfig* route = mode ? mode->Path() : nullptr;
    ResourcesLoader* loader = ResourcesLoader::Instance();
    if (!post || !route || !loader)
        return;
    // Preloaded with the ride's scenes; a scene name that fails the check was never loaded.
    if (!RideScene::IsSafeSceneName(route->Scene()))
        return;
    RideScene scene;
    scene.scene = route->Scene();
    std::shared_ptr<const RecordAsset> record =
        loader->FindAsset<RecordAsset>(RideScene::PROFILE_BUNDLE, scene.ProfilePath());
    // A missing or unreadable profile is only logged: PostProfile is then not initialised here and
    // the ride goes on.
    if (!record) {
        Log::Info("InitGame: no post-processing profile for scene {}", route->Scene());
        return;
    }
    Result<PostProcessProfile> profile = PostProcessProfile::Read(record->Text(), route->Scene());
    if (!profile) {
        Log::Warn("InitGame: {}", profile.error().message);
        return;
    }
    post->Init(*profile);
}

void GameController::addPathTracker(int direction) {
    const Configs::PathConfig* route = mode ? mode->Path() : nullptr;
    if (!route || direction == 0)
        return;
    const auto& tracker = direction > 0 ? route->Tracker() : route->TrackerR();
    if (tracker)
        RideEffect::InstantiateTemplate("AddUser", tracker, route->Data(), roleParent());
}

void GameController::onRoleSelected(std::int64_t roleId) {
    if (type != GameType::TeamPK)
        return;
    // While still riding, the user can select only their own rider. Once the user is over, another
    // rider who is not over can be watched.
    if (user && user->isOver == 0 && roleId != user->roleId)
        return;
    for (const Ref<GameRole>& rider : roles) {
        if (rider && rider->roleId == roleId && rider->isOver == 0 && rider->isStart != -1) {
            selectedRole = rider;
            onSelectedRoleChanged.Raise(*rider);
            return;
        }
    }
}

int GameController::Obstacle() const {
    const AbstractGame* game = mode.Get();
    // An FTP ride takes the mode's value alone. Elsewhere the parts add up, and drafting lowers
    // the sum: mode values 5, 1 and 2 with windObstacle -2 and ObStacle 0 give 6.
    if (type == GameType::FTP)
        return game ? game->Obstacle() : 0;
    int level = game ? game->Obstacle() + game->HistoryObstacle() + game->WindObstacle() : 0;
    if (user)
        level += user->windObstacle + user->ObStacle();
    return level;
}

double GameController::Progress() const {
    const float distance = mode ? mode->Distance() : 0;
    // Written as a negation so that a NaN distance is refused as well as 0 or less. The result is
    // not capped: 5100 m ridden of 5000 gives 1.02.
    if (!user || !(distance > 0))
        return 0;
    return user->realDistance / distance;
}

int GameController::GameRank() const {
    if (!user)
        return 1;
    int rank = 1;
    // Only strictly smaller times count, so equal times share a rank: with the user at 62 and
    // others at 60, 62 and 65, the rank is 2.
    for (const Ref<GameRole>& rider : roles)
        if (rider && rider.Get() != user.Get() && rider->costTime < user->costTime)
            ++rank;
    return rank;
}

void GameController::calcLane() {
    if (gameTime <= 0)
        return;
    // Blocked riders are collected first and moved only after the lanes have been scanned, so a
    // rider moved out of one lane is not examined again in the next during the same pass.
    std::vector<GameRole*> blocked;
    std::vector<GameRole*> group;
    for (int laneNumber = 0; laneNumber < MAX_LANE; ++laneNumber) {
        for (int direction : {-1, 1}) {
            group.clear();
            for (const Ref<GameRole>& rider : roles)
                if (rider && rider->laneID == laneNumber && rider->direction == direction && rider->speed > 0)
                    group.push_back(rider.Get());
            if (group.size() < 2)
                continue;
            std::vector<std::pair<double, GameRole*>> ordered;
            ordered.reserve(group.size());
            for (GameRole* rider : group)
                ordered.emplace_back(rider->RenderPoint(), rider);
            // Furthest along its direction of travel first.
            std::sort(ordered.begin(), ordered.end(), [direction](const auto& a, const auto& b) {
                return direction > 0 ? a.first > b.first : a.first < b.first;
            });
            // Index of the last unblocked rider, against whom the gap is measured. At points 100,
            // 97 and 94 in direction 1, the second is 3 m behind and blocked; the third is then
            // compared with 100, not 97, and at 6 m it stays and becomes the new reference.
            std::size_t ahead = 0;
            for (std::size_t i = 1; i < ordered.size(); ++i) {
                // Multiplying by direction makes the gap positive both ways: in direction -1,
                // points 40 and 43 give (40 - 43) * -1 = 3.
                const double gap = (ordered[ahead].first - ordered[i].first) * direction;
                if (gap < BLOCK_GAP)
                    blocked.push_back(ordered[i].second);
                else
                    ahead = i;
            }
        }
    }
    for (GameRole* rider : blocked) {
        // An edge lane has a single neighbour, so 0 goes to 1 and 4 goes to 3. In between, chance
        // picks the side, which spreads a bunch over both neighbours.
        if (rider->laneID == 0)
            rider->SetLane(1);
        else if (rider->laneID == MAX_LANE - 1)
            rider->SetLane(MAX_LANE - 2);
        else
            rider->SetLane(Random::Value() > 0.5f ? rider->laneID + 1 : rider->laneID - 1);
    }
}

void GameController::CheckWind() {
    if (!user)
        return;
    if (type != GameType::Grade && !IsRoomRace(type))
        return;
    const float wind = mode ? mode->Wind() : 0;
    const float difference = std::fabs(wind - user->Heading());
    if (difference < 120) {
        user->windObstacle = 0;
        return;
    }
    bool isSheltered = false;
    for (const Ref<GameRole>& rider : roles) {
        if (!rider || rider.Get() == user.Get())
            continue;
        // Shelter needs a rider strictly ahead and close: with the user at 100 m on the same lane
        // position, a rider at 103 gives the draft value, while one at 100 or 106 does not.
        const double ahead = rider->realDistance - user->realDistance;
        if (std::fabs(rider->lane - user->lane) < 1 && ahead > 0 && ahead < NEAR_DISTANCE) {
            isSheltered = true;
            break;
        }
    }
    user->windObstacle = isSheltered ? DRAFT_OBSTACLE : 0;
}

void GameController::CheckPoint() {
    std::vector<GameRole*> near;
    if (selectedRole) {
        // Local positions can be compared because createRole puts the riders under one parent.
        const Vector3 here = selectedRole->gameObject().transform.localPosition;
        for (const Ref<GameRole>& rider : roles)
            if (rider && rider.Get() != selectedRole.Get() &&
                Vector3::Distance(rider->gameObject().transform.localPosition, here) < NEAR_DISTANCE)
                near.push_back(rider.Get());
    }
    // Dropping riders at random, not from the end, gives those late in the list the same chance to
    // be announced when a bunch is larger than the limit.
    while (near.size() > static_cast<std::size_t>(MAX_NEAR_RIDERS))
        near.erase(near.begin() + Random::Range(0, static_cast<int>(near.size())));
    // Raised with an empty list too, for instance when no rider is selected. The list is a local,
    // so a handler must copy what it wants to keep.
    onCheck.Raise(type, near);
}
