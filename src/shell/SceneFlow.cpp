#include "shell/SceneFlow.h"

#include <cassert>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "devices/FitnessDevice.h"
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
    void Show(float target) const {
        if (LoadUI* shown = ui.Get())
            shown->OnValue(target);
    }
};

// The conditions the steps wait on capture plain pointers to state that the step's frame keeps
// alive: the compiler may destroy a co_await operand's temporaries twice, which must not touch
// a use count. A wait is never checked after its task has stopped.
namespace {

constexpr const char* LOADING_BRANCH = "LobbyUI";
constexpr const char* LOADING_NAME = "LoadUI";
constexpr const char* RIDE_BRANCH = "GameUI";
constexpr const char* WAITING_FOR_OTHERS = "等待其他玩家";
constexpr std::int32_t STEP_SPEED = 5;
constexpr float HOME_MUSIC_DELAY = 3; // seconds

// Every step loads at speed 5 while it runs and at 1 once it ends, however it ends.
struct StepSpeed {
    StepSpeed() { set(STEP_SPEED); }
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
std::vector<std::pair<std::string, std::string>> RideTemplates(GameType type) {
    std::vector<std::pair<std::string, std::string>> list;
    for (const char* effect : {"001", "002", "003", "004", "005", "007"})
        list.emplace_back(std::string("Effects/scene_eff_") + effect,
                          std::string("Assets/Effects/scene_eff_") + effect + "/scene_eff_" + effect + ".prefab");
    for (const char* name : {"GameRank", "GameRankItem", "Rider", "Role", "BeInvited"})
        list.emplace_back("Prefabs/CommonUI", std::string("Assets/Prefabs/CommonUI/") + name + ".prefab");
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
        list.emplace_back("Prefabs/GameUI", std::string("Assets/Prefabs/GameUI/") + name + ".prefab");
    return list;
}

// The templates the home holds while it is open.
std::vector<std::pair<std::string, std::string>> HomeTemplates() {
    std::vector<std::pair<std::string, std::string>> list;
    for (const char* name : {"Animator", "Banner/Banner", "BluetoothItem", "CareerItem", "ChartItem", "EquipmentItem",
                             "Prompt", "FriendMomentItem", "FriendDetailMomentItem", "FriendManageItem",
                             "FriendApplicationItem", "FriendSearchResultItem", "CourseTypeItem", "CourseReportItem",
                             "CourseReportChartItem", "CourseGroupItem", "BulletBg", "BulletItem"})
        list.emplace_back("Prefabs/CommonUI", std::string("Assets/Prefabs/CommonUI/") + name + ".prefab");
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
        list.emplace_back("Prefabs/LobbyUI", std::string("Assets/Prefabs/LobbyUI/") + name + ".prefab");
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

void SceneFlow::abandonRide(GameType gameType, std::int64_t gameID) {
    // The ride could not be opened (its scenes are not there): back to where the rider started
    // it, as the end of that ride would go.
    Trace::Linef("ride not started: {} {}", ToString(gameType), gameID);
    closeRideLoadingView();
    if (LoadUI* view = flowView.Get())
        view->Close();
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

Task SceneFlow::openLoadingView() {
    root().SetLoading(true);
    flowView.Reset();
    auto isAnswered = std::make_shared<bool>(false);
    Ref<SceneFlow> self(this);
    root().LoadView<LoadUI>(
        LOADING_BRANCH, LOADING_NAME,
        [self, isAnswered](LoadUI* view) {
            *isAnswered = true;
            if (!self || !view)
                return;
            self->flowView = Ref<LoadUI>(view);
            view->OnValue(0.01f);
        },
        -1, false);
    co_await WaitUntil([isAnswered = isAnswered.get()] { return *isAnswered; });
    if (!flowView)
        Log::Error("scene change without a loading view: LobbyUI/LoadUI could not be made");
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
    co_await closeHome(0.2f);
    if (ConfigManager* store = ConfigManager::Instance())
        store->UnloadResource();
    co_await openGame(gameType, gameID, 0.79f, pilotID);
    root().SetLoading(false);
    if (!isRideOpened)
        abandonRide(gameType, gameID);
}

Task SceneFlow::endGame(HomeTask::Task task, GameType left) {
    co_await openLoadingView();
    co_await closeGame(0.2f);
    if (task != HomeTask::Task::TeamPK)
        if (DataHandler* hub = DataHandler::Instance())
            hub->ChampionData().Drop();
    co_await reloadResource(0.4f);
    co_await openHome(left, 0.39f, task);
    root().SetLoading(false);
}

Task SceneFlow::nextGame(GameType gameType, std::int64_t gameID) {
    co_await openLoadingView();
    co_await closeGame(0.2f);
    co_await openGame(gameType, gameID, 0.79f, 0);
    root().SetLoading(false);
    if (!isRideOpened)
        abandonRide(gameType, gameID);
}

Task SceneFlow::quitGame() {
    co_await openLoadingView();
    co_await closeGame(0.2f);
    root().SetLoading(false);
    UIViewRoot::QuitApp();
}

Task SceneFlow::closeHome(float rate) {
    StepSpeed speed;
    auto share = std::make_shared<StepShare>(flowView, rate);
    StopMusic();
    share->max += 10;
    share->Report();
    co_await unloadScene(RideScene::HOME_SCENE);
    share->max += 20;
    share->Report();
    Unload();
    share->max += 70;
    share->Report();
}

Task SceneFlow::openGame(GameType gameType, std::int64_t gameID, float rate, std::int64_t pilotID) {
    StepSpeed speed;
    isRideOpened = false;
    auto share = std::make_shared<StepShare>(flowView, rate);
    root().SetUIState(UIState::Game);
    SetLoadLevelZero();
    Log::Info("<color=yellow>开始比赛</color>, {}, {}", ToString(gameType), gameID);
    Trace::Linef("ride opening: {} {}", ToString(gameType), gameID);

    // The recorded riders of the route are fetched with the ride modes; the step's share is done.
    share->max += 5;
    share->Report();

    auto isPreloaded = std::make_shared<bool>(false);
    PreLoad(gameType, gameID, [share, isPreloaded](int total, int count) {
        if (total > 0)
            share->Show(share->progress + static_cast<float>(count) * 0.45f / static_cast<float>(total) * share->rate);
        *isPreloaded = count >= total;
    });
    co_await WaitUntil([isPreloaded = isPreloaded.get()] { return *isPreloaded; });

    share->max += 45;
    const Configs::GameConfig* game = FindGame(gameType, gameID);
    if (game && !game->ValidPilot(pilotID))
        pilotID = 0;
    Result<RideScene> ride =
        game ? RideScene::Of(*game, root().Quality()) : Result<RideScene>(Error::NotFound("no game"));
    if (!ride) {
        Log::Error("ride {} {} has no usable scene: {}", ToString(gameType), gameID, ride.error().message);
        co_return;
    }

    // The head-up display, and the coach video screen of coached rides (or its share at once).
    root().LoadView<UIView>(RIDE_BRANCH, "GameUI", std::function<void(UIView*)>([share](UIView* view) {
                                if (!view)
                                    Log::Error("the ride opens without its head-up display");
                                share->max += 5;
                                share->Report();
                            }),
                            0, false);
    if (gameType == GameType::FTP || gameType == GameType::Course || gameType == GameType::DiyCourse) {
        root().LoadView<PilotUI>(
            RIDE_BRANCH, "PilotUI", std::function<void(PilotUI*)>([share, gameType, gameID, pilotID](PilotUI* pilot) {
                if (!pilot) {
                    Log::Error("the ride opens without its coach video screen");
                    share->max += 10;
                    share->Report();
                    return;
                }
                pilot->Init(gameType, gameID, pilotID, [share](float value) {
                    share->Show(share->progress + share->rate * (value * 10 + static_cast<float>(share->max)) / 100);
                    if (value >= 1)
                        share->max += 10;
                });
            }),
            0, false);
    } else {
        share->max += 10;
        share->Report();
    }

    // The view stays after it fills, until warm-up (or a lost room); full, it starts the ride.
    rideViewHooks.Clear();
    rideView = flowView;
    if (LoadUI* view = flowView.Get()) {
        view->Keep(true);
        rideViewHooks.Add(GameController::onWarm.Subscribe([this] { closeRideLoadingView(); }));
        rideViewHooks.Add(GameController::onLost.Subscribe([this] { closeRideLoadingView(); }));
        Ref<LoadUI> shown = flowView;
        rideViewHooks.Add(view->onFinish.Subscribe([shown, gameType, gameID, pilotID] {
            if (IsRoomRace(gameType))
                if (LoadUI* full = shown.Get())
                    full->SetLabel(WAITING_FOR_OTHERS);
            if (GameController* controller = GameController::Instance())
                controller->InitGame(gameType, gameID, pilotID);
            else
                Log::Error("the ride's loading view is full but there is no ride controller");
        }));
    }

    SceneManager& scenes = Engine::Current().Scenes();
    rideScene = ride->Name();
    share->max += 20;
    share->Report();
    AsyncOperation<Result<void>> routeLoad = scenes.LoadScene(rideScene, LoadSceneMode::Additive);
    routeLoad.OnCompleted([name = rideScene](const Result<void>& loaded) {
        if (loaded && Engine::HasCurrent())
            ActivateScene(name);
    });
    share->max += 10;
    share->Report();
    AsyncOperation<Result<void>> gameLoad = scenes.LoadScene(RideScene::GAME_SCENE, LoadSceneMode::Additive);

    co_await WaitUntil([share = share.get()] { return share->max > 94; });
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
    share->max += 5;
    share->Report();
    isRideOpened = true;
    if (!flowView)
        if (GameController* controller = GameController::Instance())
            controller->InitGame(gameType, gameID, pilotID);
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

    co_await unloadScene(RideScene::GAME_SCENE);
    share->max += 25;
    share->Report();
    if (!rideScene.empty())
        co_await unloadScene(rideScene);
    rideScene.clear();

    // Room races refresh the rider's statistics and role; both replies count, whatever they say.
    auto replies = std::make_shared<int>(0);
    int expected = 0;
    if (IsRoomRace(gameType)) {
        auto answered = [share, replies](bool) {
            ++*replies;
            share->max += 5;
            share->Report();
        };
        if (DataHandler* hub = DataHandler::Instance()) {
            ++expected;
            hub->GetStatistic(answered, [answered](const std::string&) { answered(false); });
        }
        if (AccountManager* account = AccountManager::Instance()) {
            ++expected;
            account->RefreshRole(answered, [answered](const std::string&) { answered(false); });
        }
        share->max += 10 - 5 * expected;
    } else {
        share->max += 10;
    }
    share->max += 15;
    share->Report();
    Unload();
    share->max += 50;
    share->Report();
    if (RoleResource* figures = RoleResource::Instance())
        figures->ClearCache();
    // A kick-off stops the HTTP client, which then answers nothing more: stop waiting then.
    co_await WaitUntil([this, replies = replies.get(), expected] { return *replies >= expected || root().kickOff(); });
    SetLoadLevelZero();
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
    auto isReady = std::make_shared<bool>(false);
    store->ReloadResource([share, isReady](int total, int count) {
        if (total > 0)
            share->Show(share->progress + share->rate * static_cast<float>(count) / static_cast<float>(total));
        else
            share->Show(share->progress + share->rate);
        *isReady = count >= total;
    });
    co_await WaitUntil([isReady = isReady.get()] { return *isReady; });
}

Task SceneFlow::openHome(GameType left, float rate, HomeTask::Task task) {
    StepSpeed speed;
    auto share = std::make_shared<StepShare>(flowView, rate);
    root().SetUIState(UIState::Home);

    auto isPreloaded = std::make_shared<bool>(false);
    PreLoad(GameType::Unknown, -1, [share, isPreloaded](int total, int count) {
        if (total > 0)
            share->Show(share->progress + static_cast<float>(count) * 0.65f / static_cast<float>(total) * share->rate);
        *isPreloaded = count >= total;
    });
    co_await WaitUntil([isPreloaded = isPreloaded.get()] { return *isPreloaded; });

    share->max += 65;
    share->Report();
    AsyncOperation<Result<void>> homeLoad =
        Engine::Current().Scenes().LoadScene(RideScene::HOME_SCENE, LoadSceneMode::Additive);
    share->max += 20;
    share->Report();
    Result<void> homeLoaded = co_await homeLoad;
    if (homeLoaded)
        ActivateScene(RideScene::HOME_SCENE);
    else
        Log::Error("the home scene cannot be loaded: {}", homeLoaded.error().message);
    AssignLightmap(RideScene::HOME_LIGHTMAP);
    share->max += 5;
    share->Report();

    const UIViewPath* first = &UIPath::HomeUI;
    if (task == HomeTask::Task::None) {
        first = &FirstScreen(left);
    } else if (HomeTask* pending = HomeTask::Instance()) {
        pending->AddTask(task);
    } else {
        Log::Error("home task {} is lost: there is no HomeTask", static_cast<int>(task));
    }
    auto opened = std::make_shared<int>(0); // 0 waiting, 1 opened, -1 failed
    auto open = [this, opened](const UIViewPath& path) {
        root().LoadView(
            path.branch, path.name, [opened](GameObject* object) { *opened = object ? 1 : -1; }, 0, false);
    };
    open(*first);
    co_await WaitUntil([opened = opened.get()] { return *opened != 0; });
    if (*opened < 0 && first != &UIPath::HomeUI) {
        // A first screen that cannot be made must not leave the rider without any screen.
        Log::Error("{}/{} could not be opened; the home screen opens instead", first->branch, first->name);
        *opened = 0;
        open(UIPath::HomeUI);
        co_await WaitUntil([opened = opened.get()] { return *opened != 0; });
    }

    if (SoundManager* sound = SoundManager::Instance())
        sound->Play(GameType::Unknown, HOME_MUSIC_DELAY);
    share->max += 10;
    share->Report();
}

Task SceneFlow::reOpen() {
    co_await openLoadingView();
    auto share = std::make_shared<StepShare>(flowView, 0);
    share->Show(0.5f);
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
    share->Show(0.6f);

    auto isPreloaded = std::make_shared<bool>(false);
    PreLoad(GameType::Unknown, 0, [share, isPreloaded](int total, int count) {
        if (total > 0)
            share->Show(0.6f + static_cast<float>(count) * 0.1f / static_cast<float>(total));
        *isPreloaded = count >= total;
    });
    co_await WaitUntil([isPreloaded = isPreloaded.get()] { return *isPreloaded; });
    share->Show(0.9f);

    AsyncOperation<Result<void>> homeLoad =
        Engine::Current().Scenes().LoadScene(RideScene::HOME_SCENE, LoadSceneMode::Additive);
    Result<void> homeLoaded = co_await homeLoad;
    if (homeLoaded)
        ActivateScene(RideScene::HOME_SCENE);
    else
        Log::Error("the home scene cannot be loaded: {}", homeLoaded.error().message);
    AssignLightmap(RideScene::HOME_LIGHTMAP);
    root().SetUIState(UIState::Home);

    auto isOpened = std::make_shared<bool>(false);
    root().LoadView(UIPath::CreateUI.branch, UIPath::CreateUI.name, [isOpened](GameObject*) { *isOpened = true; });
    co_await WaitUntil([isOpened = isOpened.get()] { return *isOpened; });
    share->Show(1);
    root().SetLoading(false);
    if (root().kickOff())
        root().RearmKickOff();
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
