#include "shell/SceneFlow.h"

#include <cassert>
#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "devices/ALiNuiSDK.h"
#include "devices/ALiRTCSDK.h"
#include "devices/FitnessDevice.h"
#include "loading/AssetAddress.h"
#include "loading/ResourcesLoader.h"
#include "platform/core/Awaitables.h"
#include "platform/core/Engine.h"
#include "platform/core/Task.h"
#include "platform/log/Log.h"
#include "platform/log/Trace.h"
#include "playback/SoundManager.h"
#include "ride/BundleSceneProvider.h"
#include "ride/GameController.h"
#include "ride/LightMapAsset.h"
#include "ride/LightmapInfo.h"
#include "ride/LightmapSettings.h"
#include "ride/RideScene.h"
#include "ride/RoleResource.h"
#include "screens/ride/PilotUI.h"
#include "server/AccountManager.h"
#include "server/ConfigManager.h"
#include "server/DataHandler.h"
#include "ui/ConfirmUI.h"
#include "ui/IInvitePopup.h"
#include "ui/LoadUI.h"
#include "ui/UIPath.h"
#include "ui/UIView.h"
#include "ui/UIViewRoot.h"

// The loading view's bookkeeping of one step: the view's target when the step began, the share
// of the bar the step fills, and the per cent of that share done. Shared with the callbacks a
// step waits for, which may answer after the step (or the root) is gone.
struct SceneFlow::StepShare {
    Ref<LoadUI> ui;
    float progress = 0;
    float rate = 0;
    int max = 0;

    StepShare(Ref<LoadUI> view, float share) : ui(std::move(view)), rate(share) {
        if (LoadUI* shown = ui.Get())
            progress = shown->Progress();
    }
    void Report() const { Show(progress + rate * static_cast<float>(max) / 100); }
    void Add(int percent) {
        max += percent;
        Report();
    }
    // The count of total answers as that much of the given per cent of the share.
    void ShowCounted(int total, int count, int percent) const {
        const float portion = static_cast<float>(percent) / 100;
        if (total > 0)
            Show(progress + static_cast<float>(count) * portion / static_cast<float>(total) * rate);
    }
    // The count of total answers as all of the share.
    void ShowAnswered(int total, int count) const {
        if (total > 0)
            Show(progress + rate * static_cast<float>(count) / static_cast<float>(total));
        else
            Show(progress + rate);
    }
    // A fraction done of the given per cent of the share, on top of what is done already.
    void ShowWithin(float fraction, int percent) const {
        Show(progress + rate * (fraction * static_cast<float>(percent) + static_cast<float>(max)) / 100);
    }
    void Show(float target) const {
        if (LoadUI* shown = ui.Get())
            shown->OnValue(target);
    }
};

namespace {

constexpr const char* RIDE_BRANCH = "GameUI";
constexpr const char* WAITING_FOR_OTHERS = "等待其他玩家";
constexpr float HOME_MUSIC_DELAY = 3; // seconds

// Each flow's loading bar, in shares of the whole bar. The view shows VIEW_OPENED as soon as it
// opens, so that the rider sees the change has begun; the flow's steps fill the rest, and every
// flow but the quit, which ends the application first, adds up to the full bar.
constexpr float VIEW_OPENED = 0.01f;
constexpr struct {
    float closeHome = 0.2f; // the home's music, scene and held assets go
    float openGame = 0.79f; // the ride's templates, figures and two scenes load: most of the wait
} START_SHARES{};
constexpr struct {
    float closeGame = 0.2f;      // the ride's scenes and held assets go
    float reloadResource = 0.4f; // the pictures of the configuration tables come back one by one
    float openHome = 0.39f;      // the home's templates and scene load and its first screen opens
} END_SHARES{};
constexpr struct {
    float closeGame = 0.2f; // as at an end
    float openGame = 0.79f; // as at a start
} NEXT_SHARES{};
constexpr struct {
    float closeGame = 0.2f; // then the application ends, the bar at a fifth
} QUIT_SHARES{};

constexpr bool FillsTheBar(float sum) { return sum > 0.9999f && sum < 1.0001f; }
static_assert(FillsTheBar(VIEW_OPENED + START_SHARES.closeHome + START_SHARES.openGame));
static_assert(FillsTheBar(VIEW_OPENED + END_SHARES.closeGame + END_SHARES.reloadResource + END_SHARES.openHome));
static_assert(FillsTheBar(VIEW_OPENED + NEXT_SHARES.closeGame + NEXT_SHARES.openGame));

// Each step's own share in per cent, in the order the step counts them; each adds up to 100.
constexpr struct {
    int musicStopped = 10;   // the home music fades out
    int homeUnloaded = 20;   // the home scene is unloaded
    int assetsReleased = 70; // everything the home held is given back
} CLOSE_HOME{};
static_assert(CLOSE_HOME.musicStopped + CLOSE_HOME.homeUnloaded + CLOSE_HOME.assetsReleased == 100);

constexpr struct {
    int ridersFetched = 5; // the route's recorded riders answered
    int preloaded = 45;    // the ride's templates, figures and scene files, answer by answer
    int hud = 5;           // the head-up display is made
    int coach = 10;        // the coach video is prepared (at once for a ride without a coach)
    int routeLoading = 20; // the route scene starts loading
    int gameLoading = 10;  // the ride scene starts loading
    int opened = 5;        // both scenes are in, lit, and the music plays
} OPEN_GAME{};
static_assert(OPEN_GAME.ridersFetched + OPEN_GAME.preloaded + OPEN_GAME.hud + OPEN_GAME.coach + OPEN_GAME.routeLoading +
                  OPEN_GAME.gameLoading + OPEN_GAME.opened ==
              100);

// The longest the start waits for the recorded riders, in real time; a later list still joins
// them to the ride (the mode waits for the same request).
constexpr std::chrono::seconds RIDERS_BOUND{10};

// The solo rides whose start and end friends see (courses, free rides, promotion races, plan rides).
bool IsSoloReported(GameType type) { return type >= GameType::Course && type <= GameType::DiyCourse; }

constexpr int REFRESH_REPLIES = 2; // the statistics and the role after a room race
constexpr struct {
    int gameUnloaded = 25;   // the ride scene is unloaded
    int reply = 5;           // each refresh reply after a room race; both at once after other rides
    int routeUnloaded = 15;  // the route scene is unloaded
    int assetsReleased = 50; // everything the ride held is given back
} CLOSE_GAME{};
static_assert(CLOSE_GAME.gameUnloaded + REFRESH_REPLIES * CLOSE_GAME.reply + CLOSE_GAME.routeUnloaded +
                  CLOSE_GAME.assetsReleased ==
              100);

constexpr struct {
    int preloaded = 65;   // the home's templates and scene files, answer by answer
    int homeLoading = 20; // the home scene starts loading
    int homeLoaded = 5;   // the home scene is in and lit
    int firstScreen = 10; // the first screen is open and the music plays
} OPEN_HOME{};
static_assert(OPEN_HOME.preloaded + OPEN_HOME.homeLoading + OPEN_HOME.homeLoaded + OPEN_HOME.firstScreen == 100);

// A rebuild's bar goes by fixed marks rather than step shares.
constexpr struct {
    float started = 0.5f;     // the rebuild begins
    float unloaded = 0.6f;    // every other scene is gone and the held assets are given back
    float preloadSpan = 0.1f; // the home's templates and scene files, answer by answer
    float preloaded = 0.9f;   // the home scene loads
    float accountScreen = 1;  // the account selection is open
} REOPEN_MARKS{};

// Every step loads at the loading views' speed while it runs and at the idle speed once it ends,
// however it ends.
struct StepSpeed {
    StepSpeed() { set(ResourcesLoader::START_UP_SPEED); }
    ~StepSpeed() { set(ResourcesLoader::IDLE_SPEED); }
    StepSpeed(const StepSpeed&) = delete;
    StepSpeed& operator=(const StepSpeed&) = delete;
    static void set(std::int32_t speed) {
        if (ResourcesLoader* loader = ResourcesLoader::Instance())
            loader->SetSpeed(speed);
    }
};

// The screen that follows a ride when no home task is pending.
const UIViewPath& FirstScreen(GameType left) {
    switch (left) {
    case GameType::Course: return UIPath::UnitUI;
    case GameType::Training: return UIPath::FreeCycleUI;
    case GameType::Grade:
    case GameType::Champion:
    case GameType::FriendPK:
    case GameType::TeamPK: return UIPath::MatchUI;
    case GameType::DiyCourse: return UIPath::CourseGroupUI;
    case GameType::FTP: return UIPath::ChangeSexUI;
    case GameType::Unknown: break;
    }
    return UIPath::HomeUI;
}

void StopMusic() {
    if (SoundManager* sound = SoundManager::Instance())
        sound->Stop();
}

void SetLoadLevelZero() {
    if (FitnessDevice* device = FitnessDevice::Instance())
        device->SetLoadLevel(0, true);
}

Configs::GameConfig* FindGame(GameType type, std::int64_t gameID) {
    ConfigManager* store = ConfigManager::Instance();
    return store ? store->getGame(type, gameID) : nullptr;
}

bool IsSceneLoaded(const std::string& name) {
    return Engine::HasCurrent() && Engine::Current().Scenes().GetSceneByName(name) != nullptr;
}

void ActivateScene(const std::string& name) {
    SceneManager& scenes = Engine::Current().Scenes();
    if (Scene* scene = scenes.GetSceneByName(name))
        scenes.SetActiveScene(*scene);
}

// The templates a ride holds while it runs: effects, common ride parts, the ride's screens and
// the result screen of its type.
std::vector<AssetAddress> RideTemplates(GameType type) {
    std::vector<AssetAddress> list;
    for (const char* effect : {"001", "002", "003", "004", "005", "007"}) {
        const std::string name = std::string("scene_eff_") + effect;
        list.push_back(AssetAddress::Of("Effects/" + name, name, ".prefab"));
    }
    for (const char* name : {"GameRank", "GameRankItem", "Rider", "Role", "BeInvited"})
        list.push_back(AssetAddress::Of("Prefabs/CommonUI", name, ".prefab"));
    if (type == GameType::Course || type == GameType::DiyCourse) // the comment overlay
        list.push_back(AssetAddress::Of("Prefabs/CommonUI", "BulletBg", ".prefab"));
    std::vector<const char*> ride = {"PilotUI", "GameUI", "GamePauseUI", "GameExitUI"};
    switch (type) {
    case GameType::Course:
    case GameType::DiyCourse: ride.push_back("CourseResultUI"); break;
    case GameType::Training: ride.push_back("TrainingResultUI"); break;
    case GameType::Grade: ride.push_back("GradeResultUI"); break;
    case GameType::Champion: ride.push_back("ChampionResultUI"); break;
    case GameType::FriendPK: ride.push_back("FriendPKResultUI"); break;
    case GameType::TeamPK: ride.push_back("TeamPKResultUI"); break;
    case GameType::FTP: ride.push_back("FTPResultUI"); break;
    case GameType::Unknown: break;
    }
    for (const char* name : ride)
        list.push_back(AssetAddress::Of("Prefabs/GameUI", name, ".prefab"));
    return list;
}

// The templates the home holds while it is open.
std::vector<AssetAddress> HomeTemplates() {
    std::vector<AssetAddress> list;
    for (const char* name : {"Animator", "Banner/Banner", "BluetoothItem", "CareerItem", "ChartItem", "EquipmentItem",
                             "Prompt", "FriendMomentItem", "FriendDetailMomentItem", "FriendManageItem",
                             "FriendApplicationItem", "FriendSearchResultItem", "CourseTypeItem", "CourseReportItem",
                             "CourseReportChartItem", "CourseGroupItem", "BulletBg", "BulletItem"})
        list.push_back(AssetAddress::Of("Prefabs/CommonUI", name, ".prefab"));
    for (const char* name : {"ConfirmUI",        "FriendUI",        "FriendManageUI",
                             "CourseUI",         "CourseTypeUI",    "CourseDifficultyUI",
                             "CourseReportUI",   "CourseGroupUI",   "CourseGroupAnimationUI",
                             "AgreeUI",          "BluetoothLinkUI", "BluetoothUI",
                             "CareerUI",         "ChampionMatchUI", "ChangeCityUI",
                             "ChangeHeightUI",   "ChangeWeightUI",  "ChangeNameUI",
                             "ChangeRoleInfoUI", "ChangeSexUI",     "ChangeTitleUI",
                             "CreateUI",         "EquipmentUI",     "FreeCycleUI",
                             "GradingMatchUI",   "HomeUI",          "LoginUI",
                             "MatchUI",          "RankUI",          "RegisterUI",
                             "RewardUI",         "RoleInfoUI",      "RoleUI",
                             "SettingUI",        "UnitUI"})
        list.push_back(AssetAddress::Of("Prefabs/LobbyUI", name, ".prefab"));
    return list;
}

} // namespace

void SceneFlow::Awake() {
    if (Engine::HasCurrent())
        BundleSceneProvider::Install(Engine::Current().Scenes());
}

UIViewRoot& SceneFlow::root() const {
    // The flow is made on the root's object and goes with it.
    UIViewRoot* shown = gameObject().GetComponent<UIViewRoot>();
    assert(shown);
    return *shown;
}

bool SceneFlow::refuseWhileLoading(const char* what) const {
    if (!root().loading())
        return false;
    Log::Warn("{} refused: a scene change is running", what);
    Trace::Linef("{} refused: a scene change is running", what);
    return true;
}

bool SceneFlow::StartGame(GameType gameType, std::int64_t gameID, std::int64_t pilotID) {
    if (refuseWhileLoading("StartGame"))
        return false;
    if (!IsRide(gameType)) {
        Log::Error("StartGame refused: type {} is no ride", static_cast<int>(gameType));
        return false;
    }
    const Configs::GameConfig* game = FindGame(gameType, gameID);
    if (!game) {
        Log::Error("StartGame refused: no configuration for {} {}", ToString(gameType), gameID);
        return false;
    }
    if (Result<RideScene> ride = RideScene::Of(*game, root().Quality()); !ride) {
        Log::Error("StartGame refused: {} {}: {}", ToString(gameType), gameID, ride.error().message);
        return false;
    }
    if (DataHandler* hub = DataHandler::Instance())
        hub->StopRefresh();
    StartCoroutine(startGame(gameType, gameID, pilotID));
    return true;
}

bool SceneFlow::EndGame(HomeTask::Task task) {
    if (refuseWhileLoading("EndGame"))
        return false;
    GameController* controller = GameController::Instance();
    beginEndGame(task, controller ? controller->gameType() : GameType::Unknown);
    return true;
}

void SceneFlow::beginEndGame(HomeTask::Task task, GameType left) {
    beforeEndGame.Raise();
    root().CloseAllViewInclude<IInvitePopup>();
    StartCoroutine(endGame(task, left));
    if (DataHandler* hub = DataHandler::Instance())
        hub->RefreshData();
}

void SceneFlow::abandonRide(GameType gameType, std::int64_t gameID, const char* notice) {
    // The ride could not be opened (its scenes are not there): back to where the rider started
    // it, as the end of that ride would go, where a dialog says so. A room race gives its place back.
    Trace::Linef("ride not started: {} {}", ToString(gameType), gameID);
    closeRideLoadingView();
    if (LoadUI* view = flowView.Get())
        view->Close();
    if (IsRoomRace(gameType))
        if (DataHandler* hub = DataHandler::Instance())
            hub->ExitNetGame();
    endNotice = notice;
    beginEndGame(HomeTask::Task::None, gameType);
}

bool SceneFlow::NextGame(GameType gameType, std::int64_t gameID) {
    if (refuseWhileLoading("NextGame"))
        return false;
    const Configs::GameConfig* game = IsRide(gameType) ? FindGame(gameType, gameID) : nullptr;
    if (!game || !RideScene::Of(*game, root().Quality())) {
        Log::Error("NextGame refused: {} {} cannot be ridden", ToString(gameType), gameID);
        return false;
    }
    beforeEndGame.Raise();
    StartCoroutine(nextGame(gameType, gameID));
    return true;
}

bool SceneFlow::QuitGame() {
    if (refuseWhileLoading("QuitGame"))
        return false;
    beforeEndGame.Raise();
    root().CloseAllViewInclude<IInvitePopup>();
    StartCoroutine(quitGame());
    return true;
}

void SceneFlow::ReOpen() {
    if (refuseWhileLoading("ReOpen"))
        return;
    StartCoroutine(reOpen());
}

// Operations are started on a line of their own and awaited by name: the compiler may destroy
// the temporaries of a co_await operand twice, which must not touch a use count.
Task SceneFlow::openLoadingView() {
    root().SetLoading(true);
    flowView.Reset();
    AsyncOperation<GameObject*> opening = root().OpenView(LOADING_VIEW.branch, LOADING_VIEW.name);
    GameObject* opened = co_await opening;
    if (LoadUI* view = opened ? opened->GetComponent<LoadUI>() : nullptr) {
        flowView = Ref<LoadUI>(view);
        view->OnValue(VIEW_OPENED);
    } else {
        Log::Error("scene change without a loading view: {} could not be made", LOADING_VIEW.ToString());
    }
    // The view stands for a frame before the first step begins.
    co_await NextFrame();
}

Task SceneFlow::unloadScene(std::string name) {
    if (!IsSceneLoaded(name))
        co_return;
    AsyncOperation<Result<void>> unload = Engine::Current().Scenes().UnloadScene(name);
    Result<void> unloaded = co_await unload;
    if (!unloaded)
        Log::Warn("scene {} not unloaded: {}", name, unloaded.error().message);
}

Task SceneFlow::startGame(GameType gameType, std::int64_t gameID, std::int64_t pilotID) {
    co_await openLoadingView();
    co_await closeHome(START_SHARES.closeHome);
    if (ConfigManager* store = ConfigManager::Instance())
        store->UnloadResource();
    co_await openGame(gameType, gameID, START_SHARES.openGame, pilotID);
    root().SetLoading(false);
    if (!isRideOpened)
        abandonRide(gameType, gameID);
}

Task SceneFlow::endGame(HomeTask::Task task, GameType left) {
    co_await openLoadingView();
    co_await closeGame(END_SHARES.closeGame);
    if (task != HomeTask::Task::TeamPK)
        if (DataHandler* hub = DataHandler::Instance())
            hub->ChampionData().Drop();
    co_await reloadResource(END_SHARES.reloadResource);
    co_await openHome(left, END_SHARES.openHome, task);
    root().SetLoading(false);
    if (!endNotice.empty()) {
        ConfirmUI::Show(endNotice, "", nullptr, ConfirmUI::OK_TEXT, nullptr);
        endNotice.clear();
    }
}

Task SceneFlow::nextGame(GameType gameType, std::int64_t gameID) {
    co_await openLoadingView();
    co_await closeGame(NEXT_SHARES.closeGame);
    co_await openGame(gameType, gameID, NEXT_SHARES.openGame, 0);
    root().SetLoading(false);
    if (!isRideOpened)
        abandonRide(gameType, gameID);
}

Task SceneFlow::quitGame() {
    co_await openLoadingView();
    co_await closeGame(QUIT_SHARES.closeGame);
    root().SetLoading(false);
    UIViewRoot::QuitApp();
}

Task SceneFlow::closeHome(float rate) {
    StepSpeed speed;
    auto share = std::make_shared<StepShare>(flowView, rate);
    StopMusic();
    share->Add(CLOSE_HOME.musicStopped);
    co_await unloadScene(RideScene::HOME_SCENE);
    share->Add(CLOSE_HOME.homeUnloaded);
    Unload();
    share->Add(CLOSE_HOME.assetsReleased);
}

Task SceneFlow::openGame(GameType gameType, std::int64_t gameID, float rate, std::int64_t pilotID) {
    StepSpeed speed;
    isRideOpened = false;
    auto share = std::make_shared<StepShare>(flowView, rate);
    root().SetUIState(UIState::Game);
    SetLoadLevelZero();
    // The rides the rider speaks in get their voice bridge before their scene loads.
    if (gameType == GameType::Course || gameType == GameType::DiyCourse)
        ALiNuiSDK::Initialize();
    else if (gameType == GameType::FriendPK || gameType == GameType::TeamPK)
        ALiRTCSDK::Initialize();
    Log::Info("<color=yellow>开始比赛</color>, {}, {}", ToString(gameType), gameID);
    Trace::Linef("ride opening: {} {}", ToString(gameType), gameID);

    // Friends see the rider riding; the result, or the ride's close without one, ends it.
    if (DataHandler* hub = DataHandler::Instance(); hub && IsSoloReported(gameType))
        hub->UpdateFriendState(static_cast<std::int32_t>(gameType), 1, {});

    // The recorded riders before the preload, so that their bikes and clothes load with it.
    AsyncOperation<bool> riders = fetchRecordedRiders(gameType, gameID);
    WaitUntil ridersAnswered =
        WaitForRealTime(RIDERS_BOUND, [this, riders] { return riders.IsDone() || root().kickOff(); });
    co_await ridersAnswered;
    if (!riders.IsDone())
        Log::Warn("ride {} {} opens without its recorded riders: no answer", ToString(gameType), gameID);
    share->Add(OPEN_GAME.ridersFetched);

    AsyncOperation<int> preloading = preload(
        gameType, gameID, [share](int total, int count) { share->ShowCounted(total, count, OPEN_GAME.preloaded); });
    co_await preloading;

    share->max += OPEN_GAME.preloaded;
    const Configs::GameConfig* game = FindGame(gameType, gameID);
    if (game && !game->ValidPilot(pilotID))
        pilotID = 0;
    Result<RideScene> ride =
        game ? RideScene::Of(*game, root().Quality()) : Result<RideScene>(Error::NotFound("no game"));
    if (!ride) {
        Log::Error("ride {} {} has no usable scene: {}", ToString(gameType), gameID, ride.error().message);
        co_return;
    }

    // The head-up display, and the coach video screen of coached rides.
    AsyncOperation<GameObject*> hud = root().OpenView(RIDE_BRANCH, "GameUI", 0);
    hud.OnCompleted([share](GameObject*) { share->Add(OPEN_GAME.hud); });
    AsyncOperation<bool> coach = prepareCoach(share, gameType, gameID, pilotID);

    // The view stays after it fills, until warm-up (or a lost room); full, it starts the ride.
    rideViewHooks.Clear();
    rideView = flowView;
    if (LoadUI* view = flowView.Get()) {
        view->Keep(true);
        rideViewHooks.Add(GameController::onWarm.Subscribe([this] { closeRideLoadingView(); }));
        rideViewHooks.Add(GameController::onLost.Subscribe([this] { closeRideLoadingView(); }));
        rideViewHooks.Add(view->onFinish.Subscribe(
            [this, shown = flowView, gameType, gameID, pilotID] { onRideViewFull(shown, gameType, gameID, pilotID); }));
    }

    SceneManager& scenes = Engine::Current().Scenes();
    rideScene = ride->Name();
    share->Add(OPEN_GAME.routeLoading);
    AsyncOperation<Result<void>> routeLoad = scenes.LoadScene(rideScene, LoadSceneMode::Additive);
    routeLoad.OnCompleted([name = rideScene](const Result<void>& loaded) {
        if (loaded && Engine::HasCurrent())
            ActivateScene(name);
    });
    share->Add(OPEN_GAME.gameLoading);
    AsyncOperation<Result<void>> gameLoad = scenes.LoadScene(RideScene::GAME_SCENE, LoadSceneMode::Additive);

    GameObject* shownHud = co_await hud;
    if (!shownHud)
        Log::Error("the ride opens without its head-up display");
    bool isCoachReady = co_await coach;
    if (!isCoachReady)
        Log::Error("the ride opens without its coach video screen");
    Result<void> routeLoaded = co_await routeLoad;
    Result<void> gameLoaded = co_await gameLoad;
    if (!routeLoaded || !gameLoaded) {
        Log::Error("ride {} {} cannot open: {}", ToString(gameType), gameID,
                   (!routeLoaded ? routeLoaded : gameLoaded).error().message);
        rideViewHooks.Clear();
        co_return;
    }

    AssignLightmap(ride->scene);
    const bool isVideo = ride->isVideo;
    if ((!isVideo && gameType != GameType::FTP) || gameType == GameType::Training)
        if (SoundManager* sound = SoundManager::Instance())
            sound->Play(gameType, 0);
    share->Add(OPEN_GAME.opened);
    isRideOpened = true;
    if (!flowView)
        if (GameController* controller = GameController::Instance())
            controller->InitGame(gameType, gameID, pilotID);
}

AsyncOperation<bool> SceneFlow::fetchRecordedRiders(GameType gameType, std::int64_t gameID) {
    AsyncOperation<bool> answered;
    DataHandler* hub = DataHandler::Instance();
    if (!hub) {
        answered.Complete(false);
        return answered;
    }
    hub->GetNPC(gameType, gameID, [answered](bool success) mutable { answered.Complete(success); });
    return answered;
}

AsyncOperation<bool> SceneFlow::prepareCoach(std::shared_ptr<StepShare> share, GameType gameType, std::int64_t gameID,
                                             std::int64_t pilotID) {
    AsyncOperation<bool> ready;
    if (gameType != GameType::FTP && gameType != GameType::Course && gameType != GameType::DiyCourse) {
        share->Add(OPEN_GAME.coach);
        ready.Complete(true);
        return ready;
    }
    root().LoadView<PilotUI>(
        RIDE_BRANCH, "PilotUI",
        std::function<void(PilotUI*)>([share, ready, gameType, gameID, pilotID](PilotUI* pilot) mutable {
            if (!pilot) {
                share->Add(OPEN_GAME.coach);
                ready.Complete(false);
                return;
            }
            pilot->Init(gameType, gameID, pilotID, [share, ready](float value) mutable {
                share->ShowWithin(value, OPEN_GAME.coach);
                if (value >= 1) {
                    share->max += OPEN_GAME.coach;
                    ready.Complete(true);
                }
            });
        }),
        0, false);
    return ready;
}

void SceneFlow::onRideViewFull(Ref<LoadUI> shown, GameType gameType, std::int64_t gameID, std::int64_t pilotID) {
    if (IsRoomRace(gameType))
        if (LoadUI* full = shown.Get()) {
            full->SetLabel(WAITING_FOR_OTHERS);
            StartCoroutine(boundRoomStart(shown, gameType, gameID));
        }
    if (GameController* controller = GameController::Instance())
        controller->InitGame(gameType, gameID, pilotID);
    else
        Log::Error("the ride's loading view is full but there is no ride controller");
}

Task SceneFlow::boundRoomStart(Ref<LoadUI> shown, GameType gameType, std::int64_t gameID) {
    // The view goes at warm-up or with a lost room. The bound is the room service's, so --fast
    // does not shorten it.
    WaitUntil goneOrBound =
        WaitForRealTime(ROOM_START_BOUND, [this, shown] { return !shown || rideView.Get() != shown.Get(); });
    co_await goneOrBound;
    if (!shown || rideView.Get() != shown.Get())
        co_return;
    if (root().loading()) {
        Log::Warn("room race {} {}: past the room's start bound while another scene change runs", ToString(gameType),
                  gameID);
        co_return;
    }
    Log::Warn("room race {} {}: the room did not start within {} s; the ride is given up", ToString(gameType), gameID,
              ROOM_START_BOUND.count());
    abandonRide(gameType, gameID, ROOM_NOT_STARTED);
}

void SceneFlow::closeRideLoadingView() {
    rideViewHooks.Clear();
    if (LoadUI* view = rideView.Get())
        view->Close();
    rideView.Reset();
}

Task SceneFlow::closeGame(float rate) {
    StepSpeed speed;
    auto share = std::make_shared<StepShare>(flowView, rate);
    GameController* controller = GameController::Instance();
    const GameType gameType = controller ? controller->gameType() : GameType::Unknown;
    const std::int64_t gameID = controller ? controller->gameID() : 0;
    StopMusic();
    Log::Info("<color=yellow>结束比赛</color>, {}, {}", ToString(gameType), gameID);
    Trace::Linef("ride closing: {} {}", ToString(gameType), gameID);
    if (DataHandler* hub = DataHandler::Instance())
        hub->ReportRideLeft();

    co_await unloadScene(RideScene::GAME_SCENE);
    share->Add(CLOSE_GAME.gameUnloaded);
    if (!rideScene.empty())
        co_await unloadScene(rideScene);
    rideScene.clear();

    AsyncOperation<int> replies = refreshAfterRace(gameType, share);
    share->Add(CLOSE_GAME.routeUnloaded);
    Unload();
    share->Add(CLOSE_GAME.assetsReleased);
    if (RoleResource* figures = RoleResource::Instance())
        figures->ClearCache();
    // A kick-off stops the HTTP client, which then answers nothing more: stop waiting then. The
    // kick-off has no notice to await, so this wait looks at it once a frame.
    WaitUntil repliedOrKickedOff([this, replies] { return replies.IsDone() || root().kickOff(); });
    co_await repliedOrKickedOff;
    co_await bundlesClosed();
    SetLoadLevelZero();
}

Task SceneFlow::bundlesClosed() {
    const auto allClosed = [] {
        const ResourcesLoader* loader = ResourcesLoader::Instance();
        return !loader || loader->UnusedBundleCount() == 0;
    };
    if (allClosed())
        co_return;
    // The loader closes the bundles given back one a frame, so this ends within as many frames.
    std::size_t framesLeft = ResourcesLoader::Instance()->UnusedBundleCount();
    WaitUntil closedOrBound([allClosed, framesLeft]() mutable { return allClosed() || framesLeft-- == 0; });
    co_await closedOrBound;
}

AsyncOperation<int> SceneFlow::refreshAfterRace(GameType gameType, std::shared_ptr<StepShare> share) {
    struct Replies {
        AsyncOperation<int> done;
        int expected = 0;
        int count = 0;
    };
    auto replies = std::make_shared<Replies>();
    if (!IsRoomRace(gameType)) {
        share->max += REFRESH_REPLIES * CLOSE_GAME.reply;
        replies->done.Complete(0);
        return replies->done;
    }
    DataHandler* hub = DataHandler::Instance();
    AccountManager* account = AccountManager::Instance();
    replies->expected = (hub ? 1 : 0) + (account ? 1 : 0);
    auto answered = [share, replies](bool) {
        share->Add(CLOSE_GAME.reply);
        if (++replies->count >= replies->expected)
            replies->done.Complete(replies->count);
    };
    if (hub)
        hub->GetStatistic(answered, [answered](const std::string&) { answered(false); });
    if (account)
        account->RefreshRole(answered, [answered](const std::string&) { answered(false); });
    share->max += (REFRESH_REPLIES - replies->expected) * CLOSE_GAME.reply;
    if (replies->expected == 0)
        replies->done.Complete(0);
    return replies->done;
}

Task SceneFlow::reloadResource(float rate) {
    StepSpeed speed;
    auto share = std::make_shared<StepShare>(flowView, rate);
    ConfigManager* store = ConfigManager::Instance();
    if (!store) {
        share->max = 100;
        share->Report();
        co_return;
    }
    AsyncOperation<int> reloading =
        store->ReloadResourceAsync([share](int total, int count) { share->ShowAnswered(total, count); });
    co_await reloading;
}

Task SceneFlow::openHome(GameType left, float rate, HomeTask::Task task) {
    StepSpeed speed;
    auto share = std::make_shared<StepShare>(flowView, rate);
    root().SetUIState(UIState::Home);

    AsyncOperation<int> preloading = preload(GameType::Unknown, -1, [share](int total, int count) {
        share->ShowCounted(total, count, OPEN_HOME.preloaded);
    });
    co_await preloading;

    share->Add(OPEN_HOME.preloaded);
    AsyncOperation<Result<void>> homeLoad =
        Engine::Current().Scenes().LoadScene(RideScene::HOME_SCENE, LoadSceneMode::Additive);
    share->Add(OPEN_HOME.homeLoading);
    Result<void> homeLoaded = co_await homeLoad;
    showHome(homeLoaded);
    share->Add(OPEN_HOME.homeLoaded);

    UIViewPath first = UIPath::HomeUI;
    if (task == HomeTask::Task::None) {
        first = FirstScreen(left);
    } else if (HomeTask* pending = HomeTask::Instance()) {
        pending->AddTask(task);
    } else {
        Log::Error("home task {} is lost: there is no HomeTask", static_cast<int>(task));
    }
    AsyncOperation<GameObject*> opening = root().OpenView(first.branch, first.name, 0);
    GameObject* opened = co_await opening;
    if (!opened && first != UIPath::HomeUI) {
        // A first screen that cannot be made must not leave the rider without any screen.
        Log::Error("{}/{} could not be opened; the home screen opens instead", first.branch, first.name);
        AsyncOperation<GameObject*> home = root().OpenView(UIPath::HomeUI.branch, UIPath::HomeUI.name, 0);
        co_await home;
    }

    if (SoundManager* sound = SoundManager::Instance())
        sound->Play(GameType::Unknown, HOME_MUSIC_DELAY);
    share->Add(OPEN_HOME.firstScreen);
}

void SceneFlow::showHome(const Result<void>& homeLoaded) {
    if (homeLoaded)
        ActivateScene(RideScene::HOME_SCENE);
    else
        Log::Error("the home scene cannot be loaded: {}", homeLoaded.error().message);
    AssignLightmap(RideScene::HOME_LIGHTMAP);
}

Task SceneFlow::reOpen() {
    co_await openLoadingView();
    auto share = std::make_shared<StepShare>(flowView, 0);
    share->Show(REOPEN_MARKS.started);
    StopMusic();

    // Every scene but the one that holds the root (the first scene "Main").
    const Scene* own = gameObject().scene();
    std::vector<std::string> others;
    for (Scene* scene : Engine::Current().Scenes().LoadedScenes())
        if (scene != own)
            others.push_back(scene->name());
    for (const std::string& name : others)
        co_await unloadScene(name);
    Unload();
    share->Show(REOPEN_MARKS.unloaded);

    AsyncOperation<int> preloading = preload(GameType::Unknown, 0, [share](int total, int count) {
        if (total > 0)
            share->Show(REOPEN_MARKS.unloaded +
                        static_cast<float>(count) * REOPEN_MARKS.preloadSpan / static_cast<float>(total));
    });
    co_await preloading;
    share->Show(REOPEN_MARKS.preloaded);

    AsyncOperation<Result<void>> homeLoad =
        Engine::Current().Scenes().LoadScene(RideScene::HOME_SCENE, LoadSceneMode::Additive);
    Result<void> homeLoaded = co_await homeLoad;
    showHome(homeLoaded);
    root().SetUIState(UIState::Home);

    AsyncOperation<GameObject*> opening = root().OpenView(UIPath::CreateUI.branch, UIPath::CreateUI.name);
    co_await opening;
    share->Show(REOPEN_MARKS.accountScreen);
    root().SetLoading(false);
    if (root().kickOff())
        root().ClearKickOff();
}

void SceneFlow::PreLoad(GameType gameType, std::int64_t gameID, PreloadCallback callback) {
    struct Item {
        enum class Kind { Template, Record, SceneFile } kind;
        std::string bundle;
        std::string path;
    };
    // The platform's unused memory would be freed here; this engine returns it as it goes.
    std::vector<Item> items;
    const bool isRide = gameType != GameType::Unknown;
    for (const auto& [bundle, path] : isRide ? RideTemplates(gameType) : HomeTemplates())
        items.push_back({Item::Kind::Template, bundle, path});
    std::vector<std::string> equips;
    if (isRide) {
        if (DataHandler* hub = DataHandler::Instance())
            equips = hub->AllPlayerEquips(gameType);
        const Configs::GameConfig* game = FindGame(gameType, gameID);
        Result<RideScene> ride =
            game ? RideScene::Of(*game, root().Quality()) : Result<RideScene>(Error::NotFound("no game"));
        if (!ride) {
            // Nothing is made of a scene name that did not pass the check.
            Log::Error("PreLoad {} {}: no ride scenes: {}", ToString(gameType), gameID, ride.error().message);
        } else {
            if (!ride->isVideo)
                items.push_back({Item::Kind::Record, RideScene::PROFILE_BUNDLE, ride->ProfilePath()});
            items.push_back(
                {Item::Kind::SceneFile, RideScene::SceneBundleOf("V2/Game"), RideScene::ScenePathOf("V2/Game")});
            items.push_back({Item::Kind::SceneFile, ride->SceneBundle(), ride->ScenePath()});
            if (!ride->isVideo)
                items.push_back({Item::Kind::Record, ride->LightmapBundle(), ride->LightmapPath()});
        }
    } else {
        items.push_back(
            {Item::Kind::SceneFile, RideScene::SceneBundleOf("V2/Home"), RideScene::ScenePathOf("V2/Home")});
        items.push_back({Item::Kind::Record, RideScene::LightmapBundleOf(RideScene::HOME_LIGHTMAP),
                         RideScene::LightmapPathOf(RideScene::HOME_LIGHTMAP)});
    }

    struct Count {
        int total = 0;
        int count = 0;
        PreloadCallback callback;
    };
    auto counter = std::make_shared<Count>(Count{static_cast<int>(items.size()), 0, std::move(callback)});
    auto report = [counter] {
        if (counter->callback)
            counter->callback(counter->total, counter->count);
    };
    if (isRide)
        if (RoleResource* figures = RoleResource::Instance())
            counter->total += figures->PreLoad(equips, [counter, report](int finished) {
                counter->count += finished;
                report();
            });

    Ref<SceneFlow> self(this);
    auto answered = [self, counter, report](LoadTaskHandle task) {
        if (self && task)
            self->cachedTask.push_back(std::move(task));
        else
            ResourcesLoader::UnloadAsset(task);
        ++counter->count;
        report();
    };
    ResourcesLoader* loader = ResourcesLoader::Instance();
    if (items.empty() || !loader) {
        counter->count += static_cast<int>(items.size());
        report();
        return;
    }
    for (const Item& item : items) {
        switch (item.kind) {
        case Item::Kind::Template:
            loader->LoadAsset<ViewTemplateAsset>(
                item.bundle, item.path,
                [answered](std::shared_ptr<const ViewTemplateAsset>, LoadTaskHandle task) {
                    answered(std::move(task));
                },
                false);
            break;
        case Item::Kind::Record:
            loader->LoadAsset<RecordAsset>(
                item.bundle, item.path,
                [answered](std::shared_ptr<const RecordAsset>, LoadTaskHandle task) { answered(std::move(task)); },
                false);
            break;
        case Item::Kind::SceneFile:
            loader->LoadScene(
                item.bundle, item.path,
                [answered](std::optional<std::string>, LoadTaskHandle task) { answered(std::move(task)); }, false);
            break;
        }
    }
}

AsyncOperation<int> SceneFlow::preload(GameType gameType, std::int64_t gameID, PreloadCallback progress) {
    AsyncOperation<int> done;
    PreLoad(gameType, gameID, [done, progress](int total, int count) mutable {
        if (progress)
            progress(total, count);
        if (count >= total)
            done.Complete(total);
    });
    return done;
}

void SceneFlow::Unload() {
    // Taken out first: giving a task back must not meet a preload answer joining the list.
    std::vector<LoadTaskHandle> held = std::move(cachedTask);
    cachedTask.clear();
    ResourcesLoader::UnloadAsset(held);
    // The loader closes every bundle that nothing uses any more on its own, one a frame.
}

void SceneFlow::AssignLightmap(const std::string& scene) {
    const bool isHome = scene == RideScene::HOME_LIGHTMAP;
    std::shared_ptr<const RecordAsset> record;
    std::string bundle;
    if (!isHome && !RideScene::IsSafeSceneName(scene)) {
        if (!scene.empty())
            Log::Warn("AssignLightmap: \"{}\" is no scene name", scene);
    } else if (const std::string& quality = root().Quality(); !RideScene::IsKnownSuffix(quality)) {
        Log::Warn("AssignLightmap: unknown quality suffix \"{}\"", quality);
    } else if (ResourcesLoader* loader = ResourcesLoader::Instance()) {
        // The home's scene and lighting exist in one quality only.
        const std::string lit = isHome ? scene : scene + quality;
        bundle = RideScene::LightmapBundleOf(lit);
        record = loader->FindAsset<RecordAsset>(bundle, RideScene::LightmapPathOf(lit));
    }
    Log::Info("LightMapAsset: {}", record ? record->path : std::string("null"));

    Result<LightMapAsset> lighting = Error::NotFound("no lightmap record");
    if (record) {
        lighting = LightMapAsset::Read(record->Text(), [bundle](const std::string& path) {
            ResourcesLoader* loader = ResourcesLoader::Instance();
            return loader ? loader->LoadAssetFromPath<Texture>(bundle, path) : nullptr;
        });
        if (!lighting)
            Log::Warn("lightmap record {} refused: {}", record->path, lighting.error().message);
    }
    if (lighting)
        LightmapSettings::Install(lighting->Lightmaps(), lighting->lightmapsMode, lighting->lightProbes);
    else
        LightmapSettings::Clear();
    LightmapInfo::Ready();
}
