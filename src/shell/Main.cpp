/*
 * Drives start-up as a queue of steps, one taken per Update, from the consent to the sign-in. A
 * step queues its successor itself or leaves that to a callback, so an empty queue means that
 * start-up is waiting or has stopped. ui holds the loading view that shows the progress, and
 * currentServer holds the addresses that onSelectGame gives to the services it creates. After the
 * last step the Finish component takes over on the same object and follows the sign-in and the
 * home scene until the first screen is open.
 */
#include "shell/Main.h"

#include <algorithm>
#include <memory>

#include <nlohmann/json.hpp>

#include "base/Branch.h"
#include "base/HomeTask.h"
#include "base/MessageManager.h"
#include "base/VersionInfo.h"
#include "devices/WexoSDK.h"
#include "loading/BundleCheck.h"
#include "loading/DownloadList.h"
#include "loading/ResourceManager.h"
#include "loading/ResourcesLoader.h"
#include "platform/core/Application.h"
#include "platform/core/AsyncOperation.h"
#include "platform/core/Awaitables.h"
#include "platform/core/Engine.h"
#include "platform/core/Guarded.h"
#include "platform/core/Result.h"
#include "platform/core/Task.h"
#include "platform/log/Log.h"
#include "platform/log/Trace.h"
#include "platform/store/Settings.h"
#include "platform/ui/Canvas.h"
#include "playback/AudioNotification.h"
#include "playback/SoundManager.h"
#include "ride/RideScene.h"
#include "ride/RoleResource.h"
#include "rooms/UDPClient.h"
#include "screens/home/CourseGroupUIData.h"
#include "screens/home/EquipmentUIData.h"
#include "server/AccountManager.h"
#include "server/ConfigManager.h"
#include "server/DataHandler.h"
#include "server/MakerSettings.h"
#include "server/ZumiroSDK.h"
#include "shell/GrantUI.h"
#include "shell/LaunchOptions.h"
#include "shell/ManualLogin.h"
#include "shell/MyApplication.h"
#include "shell/RiderTaps.h"
#include "shell/SceneFlow.h"
#include "shell/ServerSelection.h"
#include "shell/StartupBundleView.h"
#include "shell/StartupStop.h"
#include "shell/SystemEventListener.h"
#include "shell/WexoLogin.h"
#include "shell/ZumiroLogin.h"
#include "transport/HttpUtility.h"
#include "ui/LoadUI.h"
#include "ui/UIPath.h"
#include "ui/UITool.h"
#include "ui/UIViewRoot.h"

namespace {

// The dialog of a start-up that could not load what it shows.
constexpr const char* DATA_LOAD_FAILED = "数据加载失败，请检查您的网络，并重启应用。";

// The start-up bar once the bundles are installed, in shares of the whole bar.
constexpr struct {
    float homeAssets = 0.4f; // the home's templates and scene files, answer by answer
    float runAssets = 0.4f;  // the fixed assets, the sounds and the configuration tables, counted together
    float signIn = 0.1f;     // the sign-in through its device step
    float homeScene = 0.1f;  // the home scene loaded and lit
    constexpr float Total() const { return homeAssets + runAssets + signIn + homeScene; }
} STARTUP_SHARES{};
// Decimal shares such as 0.4 and 0.1 have no exact float value, so the sum is checked with a
// margin of 0.0001 and not for equality with 1.
static_assert(STARTUP_SHARES.Total() > 0.9999f && STARTUP_SHARES.Total() < 1.0001f, "the shares fill the bar");

// The edition's sign-in strategy: the partner sign-in, or in the maker's edition the manual one
// (the unattended test sign-in when the build asks for it).
Login& AddSignIn(GameObject& object) {
    if (!Branch::IsMaker())
        return object.AddComponent<WexoLogin>();
    if (MakerSettings::IsTestLogin())
        return object.AddComponent<ZumiroLogin>();
    return object.AddComponent<ManualLogin>();
}

} // namespace

// The end of start-up, on the driver's object once the driver has gone: it follows the sign-in
// behind the loading view while the home scene loads, each filling its share of the bar, and opens
// the first screen below the view once the bar is full. It removes itself after that. The sign-in's
// end is handled as it is raised, so that a failure's dialog stands before a run that stops ends.
class Main::Finish final : public Component {
public:
    void Begin(Ref<LoadUI> view, Ref<UIViewRoot> screens, Login& signIn);

private:
    void onSignedIn();
    void onSignInFailed(const std::string& message);
    Task openFirstScreen();
    void onHomeLoaded(const Result<void>& loaded);
    void addShare(float share);

    Ref<LoadUI> loading;
    Ref<UIViewRoot> root;
    Ref<Login> login;
    // The manual sign-in stands on its own screens: its share fills once they are up, so the
    // loading view goes, and its end opens the first screen at once.
    bool isManual = false;
    // The unattended test sign-in always goes on to the home screen.
    bool isHomeOnly = false;
    // Starts at 0.4 + 0.4 = 0.8, which the two preload phases have filled. The sign-in and the
    // home scene then bring it to 0.9 and 1.0, in whichever order they end.
    float progress = STARTUP_SHARES.homeAssets + STARTUP_SHARES.runAssets;
    AsyncOperation<Ok> barFull; // the loading view's onFinish, once signed in
    SubscriptionSet events;     // the sign-in's end, then the loading view's finish
};

void Main::Finish::Begin(Ref<LoadUI> view, Ref<UIViewRoot> screens, Login& signIn) {
    loading = std::move(view);
    root = std::move(screens);
    login = Ref<Login>(&signIn);
    events.Add(signIn.onFinish.Subscribe([this] { onSignedIn(); }));
    events.Add(signIn.onFail.Subscribe([this](const std::string& message) { onSignInFailed(message); }));
    // The sign-in object itself is asked for its type, so the choice between the strategies is
    // made in AddSignIn alone.
    isHomeOnly = dynamic_cast<ZumiroLogin*>(&signIn) != nullptr;
    if (auto* manual = dynamic_cast<ManualLogin*>(&signIn)) {
        isManual = true;
        events.Add(manual->onReady.Subscribe([this] { addShare(STARTUP_SHARES.signIn); }));
    }
    // The scene loads while the sign-in runs; neither waits for the other, and they meet only in
    // the bar's progress.
    AsyncOperation<Result<void>> homeLoad =
        Engine::Current().Scenes().LoadScene(RideScene::HOME_SCENE, LoadSceneMode::Additive);
    homeLoad.OnCompleted(Guarded(this, &Finish::onHomeLoaded));
}

void Main::Finish::onSignedIn() {
    UITool::OnReceiveHTTP();
    LoadUI* view = loading.Get();
    if (isManual) {
        // The loading view may have finished long before the rider signs in by hand, so its event
        // is not waited for here.
        barFull.Complete(Ok{});
    } else {
        if (view) {
            // The listener must be in place before addShare below: if the home scene came first,
            // that share takes the bar from 0.9 to 1.0 and can finish it at once.
            view->Keep(true);
            events.Add(view->onFinish.Subscribe([this] { barFull.Complete(Ok{}); }));
        }
        addShare(STARTUP_SHARES.signIn);
    }
    Trace::Line("signed in");
    if (Login* done = login.Get())
        Object::Destroy(*done);
    if (UIViewRoot* screens = root.Get())
        screens->ShowVersion(false);
    // With neither a view nor a manual sign-in nothing would complete barFull, and the coroutine
    // would wait on it without end.
    if (view || isManual)
        StartCoroutine(openFirstScreen());
}

Task Main::Finish::openFirstScreen() {
    co_await barFull;
    UIViewRoot* screens = root.Get();
    if (!screens)
        co_return;
    // isHomeOnly is tested first, so the exam flag has no effect on the test sign-in; otherwise an
    // exam run starts on ChangeSexUI and other runs on HomeUI.
    UIViewPath first = !isHomeOnly && WexoSDK::isFTPExam() ? UIPath::ChangeSexUI : UIPath::HomeUI;
    AsyncOperation<GameObject*> opening = screens->OpenView(first.branch, first.name, 0);
    GameObject* opened = co_await opening;
    // The second attempt is made only when the first choice was another screen. A home screen that
    // failed goes straight to the stop dialog.
    if (!opened && first != UIPath::HomeUI) {
        Log::Error("first screen {} could not be opened; opening {} instead", first.ToString(),
                   UIPath::HomeUI.ToString());
        Trace::Linef("first screen {} could not be opened; the home screen instead", first.name);
        first = UIPath::HomeUI;
        // Read again because the root may have gone while the coroutine was suspended.
        screens = root.Get();
        if (!screens)
            co_return;
        AsyncOperation<GameObject*> home = screens->OpenView(first.branch, first.name, 0);
        opened = co_await home;
    }
    if (!opened) {
        StartupStop::Show("first screen " + first.ToString() + " could not be opened", DATA_LOAD_FAILED, "", nullptr,
                          "退出", &UIViewRoot::QuitApp);
        co_return;
    }
    if (LoadUI* full = loading.Get())
        full->Close();
    // Takes back the start-up speed set in onResourceInstalled, now that a first screen is up.
    if (ResourcesLoader* loader = ResourcesLoader::Instance())
        loader->SetSpeed(ResourcesLoader::IDLE_SPEED);
    Trace::Line("start-up finished: " + first.name);
    // Taps come before quitAfterStartup: with both set, the run is not ended here.
    if (!LaunchOptions::Current().taps.empty()) {
        GameObject& rider = GameObject::Create("RiderTaps");
        // The taps go on after start-up, so their object must survive a change of scene.
        rider.DontDestroyOnLoad();
        rider.AddComponent<RiderTaps>().Run(LaunchOptions::Current().taps);
    } else if (LaunchOptions::Current().quitAfterStartup) {
        // The run shows the room connection that home starts: it waits for the room service's
        // answer, in real time as for any server, unless nothing listens there.
        constexpr std::chrono::milliseconds ROOM_WAIT{3000};
        // Lasts at most 3 s and ends early when there is no running client, when the room service
        // has answered or when the socket has failed.
        co_await WaitForRealTime(ROOM_WAIT, [] {
            const UDPClient* rooms = UDPClient::Instance();
            return !rooms || !rooms->IsRunning() || rooms->IsAnswered() || rooms->SocketFailures() > 0;
        });
        Application::Quit(0);
    }
    Object::Destroy(*this);
}

void Main::Finish::onSignInFailed(const std::string& message) {
    UITool::OnReceiveHTTP();
    StartupStop::Show("sign-in failed: " + message, message, "", nullptr, "退出", &UIViewRoot::QuitApp);
}

void Main::Finish::onHomeLoaded(const Result<void>& loaded) {
    SceneManager& scenes = Engine::Current().Scenes();
    // A failed load and a loaded scene that cannot be found by name both give null here and are
    // only logged.
    if (Scene* home = loaded ? scenes.GetSceneByName(RideScene::HOME_SCENE) : nullptr) {
        scenes.SetActiveScene(*home);
        if (UIViewRoot* rootView = root.Get())
            rootView->AssignLightmap(RideScene::HOME_LIGHTMAP);
        Trace::Line("home scene loaded");
    } else {
        Log::Error("home scene not loaded: {}", loaded ? "missing" : loaded.error().message);
    }
    // Added after a failure too; otherwise the bar would stay at 0.9 and the first screen, which
    // waits for a full bar, would not open.
    addShare(STARTUP_SHARES.homeScene);
}

void Main::Finish::addShare(float share) {
    progress += share;
    if (LoadUI* view = loading.Get())
        view->OnValue(progress);
}

const char* Main::TaskName(MainTask task) {
    switch (task) {
    case MainTask::UserGrant: return "UserGrant";
    case MainTask::LoadServer: return "LoadServer";
    case MainTask::SelectGame: return "SelectGame";
    case MainTask::StartGame: return "StartGame";
    case MainTask::QuitGame: return "QuitGame";
    case MainTask::ViewReady: return "ViewReady";
    case MainTask::ResourceInstalled: return "ResourceInstalled";
    case MainTask::ResourcePrepared: return "ResourcePrepared";
    case MainTask::GameReady: return "GameReady";
    }
    return "Unknown";
}

void Main::AddTask(MainTask task) {
    // A step that is still waiting is not queued twice. One that has already been taken can be
    // queued again.
    if (std::find(tasks.begin(), tasks.end(), task) == tasks.end())
        tasks.push_back(task);
}

void Main::Stop(const std::string& reason, int exitCode) {
    Log::Error("start-up stopped: {}", reason);
    // Drops the waiting steps, so that Update does not carry start-up on behind the dialog.
    tasks.clear();
    Application::SetExitCode(exitCode); // also when the rider taps "退出"
    StartupStop::Show(reason, reason, "", nullptr, "退出", &UIViewRoot::QuitApp, exitCode);
}

const std::vector<AssetAddress>& Main::FixedAssets() {
    static const std::vector<AssetAddress> ASSETS = [] {
        std::vector<AssetAddress> list = {AssetAddress::Of("Textures/Sprites/LoadUI", "l_01", ".png")};
        for (const char* icon :
             {"manhead", "womanhead", "img_male", "img_female", "img_ranking1", "img_ranking2", "img_ranking3"})
            list.push_back(AssetAddress::Of("Textures/Configs/Icons", icon, ".png"));
        for (const char* grade :
             {"SSS+", "SSS", "SS+", "SS", "S+", "S", "A+", "A", "B+", "B", "C+", "C", "D+", "D", "E"})
            list.push_back(AssetAddress::Of("Textures/Configs/Comment", grade, ".png"));
        list.insert(list.end(), {
                                    AssetAddress::Of("Textures/Sprites/CourseDifficultyUI", "btn_Talent", ".png"),
                                    AssetAddress::Of("Textures/Sprites/CourseDifficultyUI", "btn_Novice", ".png"),
                                    AssetAddress::Of("Textures/Sprites/CourseReportUI", "img_NoviceIcon", ".png"),
                                    AssetAddress::Of("Textures/Sprites/CourseReportUI", "img_TalentIcon", ".png"),
                                    AssetAddress::Of("Textures/Sprites/CourseTypeUI", "btn_decompress", ".png"),
                                    AssetAddress::Of("Textures/Sprites/CourseTypeUI", "btn_hiit", ".png"),
                                    AssetAddress::Of("Prefabs/Role", "RoleSkin", ".prefab"),
                                    AssetAddress::Of("Prefabs/Role", "GameRole", ".prefab"),
                                    // The shaders sit one folder below their bundle's, and
                                    // each body material is a bundle of its own.
                                    {"Standard Assets/Effects/Projectors",
                                     "Assets/Standard Assets/Effects/Projectors/Shaders/ProjectorLight.shader"},
                                    {"Standard Assets/Effects/Projectors",
                                     "Assets/Standard Assets/Effects/Projectors/Shaders/ProjectorMultiply.shader"},
                                    {"Avatar/material/female_01_body", "Assets/Avatar/material/female_01_body.mat"},
                                    {"Avatar/material/male_01_body", "Assets/Avatar/material/male_01_body.mat"},
                                });
        return list;
    }();
    return ASSETS;
}

void Main::Start() {
    SystemEventListener::Initialize();
    Application::SetScreenKeptAwake(true); // a ride is watched, not touched, for an hour
    // Comes before the first step is queued, because onUserGrant passes over the consent view when
    // there is no root.
    InitUI();
    tasks.push_back(MainTask::UserGrant);
}

void Main::InitUI() {
    if (root)
        return;
    // A root that already exists is taken over, and one is added to this object only when there is
    // none.
    UIViewRoot* made = UIViewRoot::Instance();
    if (!made)
        made = &gameObject().AddComponent<UIViewRoot>();
    root = Ref<UIViewRoot>(made);
    if (Canvas* canvas = perspectiveCanvas.Get())
        made->Perspective(canvas);
    made->ShowVersion(true);
}

void Main::SetPerspectiveCanvas(Canvas* canvas) { perspectiveCanvas = Ref<Canvas>(canvas); }

// The view loads asynchronously. onLoadViewOpened stores it in ui and then calls opened, so a
// caller can queue its next step there and be sure of the view; an empty opened is allowed.
void Main::openLoadView(const std::string& format, std::function<void()> opened) {
    UIViewRoot* view = root.Get();
    if (!view)
        return;
    view->LoadView<LoadUI>(SceneFlow::LOADING_VIEW.branch, SceneFlow::LOADING_VIEW.name,
                           Guarded(this, &Main::onLoadViewOpened, format, std::move(opened)));
}

void Main::onLoadViewOpened(const std::string& format, const std::function<void()>& opened, LoadUI* loading) {
    if (!loading)
        return;
    // The old view is closed only now that the new one is there, so the screen is not left bare in
    // between. If the load hands back the same view, it stays open.
    if (LoadUI* previous = ui.Get(); previous && previous != loading)
        previous->Close();
    ui = Ref<LoadUI>(loading);
    loading->OnValue(0, format);
    if (opened)
        opened();
}

void Main::setProgress(float value, const std::string& format) {
    if (LoadUI* loading = ui.Get())
        loading->OnValue(value, format);
}

void Main::Update() {
    if (tasks.empty())
        return;
    MainTask task = tasks.front();
    // Copied out and removed before it is handled, because the handlers change the same vector:
    // most add a step at the end and Stop empties it.
    tasks.erase(tasks.begin());
    Trace::Linef("start-up task {}", TaskName(task));
    handle(task);
}

void Main::handle(MainTask task) {
    switch (task) {
    case MainTask::UserGrant: onUserGrant(); break;
    case MainTask::LoadServer: onLoadServer(); break;
    case MainTask::SelectGame: onSelectGame(); break;
    case MainTask::StartGame: onStartGame(); break;
    case MainTask::QuitGame: onQuitGame(); break;
    case MainTask::ViewReady: onViewReady(); break;
    case MainTask::ResourceInstalled: onResourceInstalled(); break;
    case MainTask::ResourcePrepared: onResourcePrepared(); break;
    case MainTask::GameReady: onGameReady(); break;
    }
}

void Main::onUserGrant() {
    // The consent view belongs to the maker's own edition, until the rider has once gone past it.
    UIViewRoot* view = root.Get();
    // onStartGame sets the "first" flag, so a rider who leaves before that step is asked again at
    // the next start.
    if (!Branch::IsMaker() || Settings::GetInt("first", 0) != 0 || !view) {
        tasks.push_back(MainTask::LoadServer);
        return;
    }
    // An answer that comes after this driver has gone finds an empty Ref and is dropped.
    GrantUI::Ask(*view, [self = Ref<Main>(this)](bool isGranted) {
        if (self)
            self->AddTask(isGranted ? MainTask::LoadServer : MainTask::QuitGame);
    });
}

void Main::onLoadServer() {
    const LaunchOptions& launch = LaunchOptions::Current();
    ServerSelection::Options options;
    options.versionServer = launch.versionServer;
    // Evaluated when the selection asks, not here, so it sees the flags as they are at that
    // moment.
    options.isPartnerDebug = [] { return LaunchOptions::Current().isDebug || WexoSDK::isDebug(); };
    // A bound of 0 keeps the timeout that the options already have.
    if (launch.serverBound.count() > 0)
        options.timeout = launch.serverBound;
    Ref<Main> self(this);
    openLoadView("", {});
    // The loading view requested just above may not be up yet, so the selection gets a function to
    // ask for it and not a value read now.
    gameObject().AddComponent<ServerSelection>().Begin(
        currentServer, options, [self] { return self && static_cast<bool>(self->ui); },
        Guarded(this, &Main::onServerSelected));
}

void Main::onServerSelected(const ServerInfo& server) {
    currentServer = server;
    tasks.push_back(MainTask::SelectGame);
}

void Main::onSelectGame() {
    Log::Info("server {}", nlohmann::json(currentServer).dump());
    // A missing facade is passed over here; onResourceInstalled is the step that stops start-up
    // for it.
    if (ResourceManager* resources = ResourceManager::Instance())
        resources->Select(currentServer.resource_root, VersionInfo::Version());
    // Only this call gets the address with a slash added; the HTTP client below takes the same
    // address as it is.
    ZumiroSDK::Initialize().InitLogin(currentServer.zumiro_api + "/");
    AudioNotification::Initialize();
    DownloadList::Initialize();
    HomeTask::Initialize();
    ConfigManager::Initialize();
    AccountManager::Initialize();
    SoundManager::Initialize();
    DataHandler::Initialize();
    UDPClient::Initialize().Select(currentServer.udp_addr, currentServer.udp_port);
    UDPClient::Instance()->CountRealTime(LaunchOptions::Current().isRoomRealTime);
    // Passed as a function because the rider signs in much later. Asked while there is no account
    // store, it gives role -1 and an empty id.
    UDPClient::Instance()->SetIdentity([] {
        const AccountManager* accounts = AccountManager::Instance();
        return RoomIdentity{accounts ? accounts->RoleID() : -1, accounts ? accounts->UUID() : "",
                            HttpUtility::deviceNo};
    });
    HttpUtility& http = HttpUtility::Initialize();
    http.Select(currentServer.server_api, currentServer.zumiro_api);
    // A bound of 2000 ms, for example, becomes the request timeout, the download idle timeout,
    // both waits of the bundle check and the table download bound. With 0 each of them keeps its
    // own value. The limits are read, changed and set back, so their other fields stay.
    if (const std::chrono::milliseconds bound = LaunchOptions::Current().serverBound; bound.count() > 0) {
        HttpUtility::Limits limits = http.GetLimits();
        limits.requestTimeout = limits.downloadIdleTimeout = bound;
        http.SetLimits(limits);
        BundleCheck::WaitBounds() = {.listWait = bound, .downloadStall = bound};
        ConfigManager::downloadBound = bound;
    }
    tasks.push_back(MainTask::StartGame);
}

void Main::onStartGame() {
    Settings::SetInt("first", 1);
    if (LoadUI* loading = ui.Get()) {
        loading->CanQuit(false);
        loading->OnValue(0, "正在检查更新 {0:0.00}%");
    }
    if (!ui) {
        // The built-in loading view did not open: nothing could show the rest of start-up.
        Stop(DATA_LOAD_FAILED, 2);
        return;
    }
    // Without a selected server the port field carries the reason: PORT_VERSION_TOO_OLD asks for
    // an update, and any other value is reported as a network failure.
    if (!currentServer.selected) {
        Stop(currentServer.udp_port == ServerInfo::PORT_VERSION_TOO_OLD ? "APP版本太低，请升级到最新版!"
                                                                        : "网络异常，请检查您的网络连接情况。",
             2);
        return;
    }
    tasks.push_back(MainTask::ViewReady);
}

// The refused consent quits the normal way: services go, then the partner host is told.
void Main::onQuitGame() { UIViewRoot::QuitApp(); }

void Main::onViewReady() {
    // The next step is queued by the bundle check's own callback, so the resource loader is not
    // set up before the check reports its end.
    gameObject().AddComponent<BundleCheck>().Begin(std::make_unique<StartupBundleView>(ui),
                                                   Guarded(this, &Main::AddTask, MainTask::ResourceInstalled));
}

void Main::onResourceInstalled() {
    ResourcesLoader& loader = ResourcesLoader::Initialize();
    loader.InitManifest();
    loader.SetSpeed(ResourcesLoader::START_UP_SPEED);
    ResourceManager* resources = ResourceManager::Instance();
    if (!resources) {
        Stop("the resource facade is missing", 2);
        return;
    }
    resources->PreLoad(Guarded(this, &Main::onResourcesPreloaded));
}

void Main::onResourcesPreloaded(bool isDone) {
    // A report of false queues nothing. After true a new loading view replaces the one of the
    // update check, and the next step waits until it is open.
    if (isDone)
        openLoadView("LOADING... {0:0.00}%", Guarded(this, &Main::AddTask, MainTask::ResourcePrepared));
}

void Main::onResourcePrepared() {
    UIViewRoot* view = root.Get();
    // Without a root there are no home templates to load, so the second phase starts at once.
    if (!view) {
        preloadPhaseTwo();
        return;
    }
    view->PreLoad(GameType::Unknown, -1, Guarded(this, &Main::onHomePreloaded));
}

// Reports how many of the home's assets have been answered. With 20 of 50 the bar stands at 20 ×
// 0.4 / 50 = 0.16. The test for all > 0 avoids a division by zero, and 0 of 0 counts as done and
// starts the second phase.
void Main::onHomePreloaded(int all, int now) {
    if (all > 0)
        setProgress(static_cast<float>(now) * STARTUP_SHARES.homeAssets / static_cast<float>(all));
    if (now == all)
        preloadPhaseTwo();
}

void Main::preloadPhaseTwo() {
    // A final count that is reported again must not load everything a second time and reset the
    // counters.
    if (isPhaseTwoStarted)
        return;
    isPhaseTwoStarted = true;
    // The 35 fixed assets are known at once, while sounds and tables report their totals later.
    // Set before the first report, this total keeps 0 of 0 from passing for a finished preload and
    // queuing GameReady.
    resTotal = static_cast<int>(FixedAssets().size());
    resCount = soundTotal = soundCount = dataTotal = dataCount = 0;
    reportPreload();

    // The counters are reset above and not below these calls, so that an answer given inside a
    // call is not lost.
    SoundManager::Initialize().LoadData(Guarded(this, &Main::onSoundsLoaded));
    ConfigManager::Initialize().LoadData(Guarded(this, &Main::onTablesLoaded), Guarded(this, &Main::onTablesFailed));
    ResourcesLoader& loader = ResourcesLoader::Initialize();
    // One callback serves all the fixed assets, since only the number of answers matters.
    const auto counted = Guarded(this, &Main::onFixedAsset);
    for (const auto& [bundle, path] : FixedAssets()) {
        LoadTaskHandle handle;
        if (path.ends_with(".png"))
            handle = loader.LoadAsset<Sprite>(bundle, path, counted, false);
        else if (path.ends_with(".prefab"))
            handle = loader.LoadAsset<ViewTemplateAsset>(bundle, path, counted, false);
        else if (path.ends_with(".shader"))
            handle = loader.LoadAsset<ShaderAsset>(bundle, path, counted, false);
        else
            handle = loader.LoadAsset<MaterialAsset>(bundle, path, counted, false);
        fixedAssets.push_back(std::move(handle));
    }
}

void Main::onSoundsLoaded(int total, int count) {
    // The sounds report running figures, which replace the old ones and are not added to them.
    soundTotal = total;
    soundCount = count;
    reportPreload();
}

// The count comes before the total here, the reverse of onSoundsLoaded. Both are int, so the
// compiler would not notice a mix-up.
void Main::onTablesLoaded(int count, int total) {
    dataCount = count;
    dataTotal = total;
    reportPreload();
}

void Main::onTablesFailed(const std::string& message) {
    Log::Error("configuration load failed: {}", message);
    // Shown directly and not through Stop, because here the rider may restart as well as quit, and
    // the exit code is left alone.
    StartupStop::Show(
        "configuration tables: " + message, DATA_LOAD_FAILED, "重启", [] { UIViewRoot::Restart(true); }, "退出",
        &UIViewRoot::QuitApp);
}

void Main::onFixedAsset(std::shared_ptr<const void>, LoadTaskHandle) {
    // The asset itself is not looked at, so an answer with a null asset counts too.
    ++resCount;
    reportPreload();
}

void Main::reportPreload() {
    // All three sources share one fraction. With 35 assets, 10 sounds and 5 tables the total is
    // 50, and after 25 answers the bar stands at 25 × 0.4 / 50 + 0.4 = 0.6.
    const int total = resTotal + dataTotal + soundTotal;
    const int count = resCount + dataCount + soundCount;
    if (total > 0)
        setProgress(static_cast<float>(count) * STARTUP_SHARES.runAssets / static_cast<float>(total) +
                    STARTUP_SHARES.homeAssets);
    Log::Debug("preload {}/{} (assets {}/{}, sounds {}/{}, tables {}/{})", count, total, resCount, resTotal, soundCount,
               soundTotal, dataCount, dataTotal);
    // Called from each report, so whichever source ends last starts the next step.
    onResourceLoaded(total, count);
}

void Main::onGameReady() {
    // These are made only in this step, after the tables and fixed assets have been counted in.
    CourseGroupUIData::Initialize();
    RoleResource::Initialize();
    MessageManager::Initialize();
    EquipmentUIData::Initialize();
    SoundManager::Initialize().Play(GameType::Unknown, 0);

    // The sign-in waits for the role's head icon: it must not queue behind a file that a slow
    // resource server still holds (an FTP table the configuration load has counted failed).
    if (HttpUtility* http = HttpUtility::Instance())
        http->AccelerateDownload();

    // This driver goes at the end of the step; the sign-in and what follows it outlive it.
    Login& login = AddSignIn(gameObject());
    // Finish gets its own Refs to the view and the root, because it goes on working after this
    // driver and its members are gone.
    gameObject().AddComponent<Finish>().Begin(ui, root, login);

    GameObject::Create("Application").AddComponent<MyApplication>();
    Object::Destroy(*this);
}

void Main::onResourceLoaded(int total, int count) {
    // Several reports can arrive with equal figures before Update takes the step, so it is queued
    // only if it is not already waiting.
    if (total == count && std::find(tasks.begin(), tasks.end(), MainTask::GameReady) == tasks.end())
        tasks.push_back(MainTask::GameReady);
}
