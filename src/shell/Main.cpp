#include "shell/Main.h"

#include <algorithm>
#include <memory>

#include <nlohmann/json.hpp>

#include "base/HomeTask.h"
#include "base/MessageManager.h"
#include "base/MetaData.h"
#include "base/VersionInfo.h"
#include "devices/WexoSDK.h"
#include "loading/BundleCheck.h"
#include "loading/DownloadList.h"
#include "loading/ResourceManager.h"
#include "loading/ResourcesLoader.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/log/Log.h"
#include "platform/log/Trace.h"
#include "platform/store/Settings.h"
#include "playback/AudioNotification.h"
#include "playback/SoundManager.h"
#include "ride/RoleResource.h"
#include "rooms/UDPClient.h"
#include "screens/home/EquipmentUIData.h"
#include "screens/ride/CourseGroupUIData.h"
#include "server/AccountManager.h"
#include "server/ConfigManager.h"
#include "server/DataHandler.h"
#include "server/ZumiroSDK.h"
#include "shell/LaunchOptions.h"
#include "shell/MyApplication.h"
#include "shell/ServerSelection.h"
#include "shell/StartupBundleView.h"
#include "shell/SystemEventListener.h"
#include "shell/WexoLogin.h"
#include "transport/HttpUtility.h"
#include "ui/ConfirmUI.h"
#include "ui/LoadUI.h"
#include "ui/UIPath.h"
#include "ui/UITool.h"
#include "ui/UIViewRoot.h"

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
    if (std::find(tasks.begin(), tasks.end(), task) == tasks.end())
        tasks.push_back(task);
}

void Main::Stop(const std::string& reason, int exitCode) {
    Trace::Line("start-up stopped: " + reason);
    Log::Error("start-up stopped: {}", reason);
    tasks.clear();
    Application::SetExitCode(exitCode);
    showStartupDialog(reason, false);
    if (LaunchOptions::Current().quitWhenStartupStops)
        Application::Quit(exitCode);
}

void Main::showStartupDialog(const std::string& message, bool canRestart) {
    UIViewRoot* view = root.Get();
    if (!view)
        return;
    view->LoadView<ConfirmUI>("LobbyUI", "ConfirmUI",
                              std::function<void(ConfirmUI*)>([message, canRestart](ConfirmUI* dialog) {
                                  if (!dialog)
                                      return;
                                  dialog->SetMessage(message).SetRight(
                                      true, [] { UIViewRoot::QuitApp(); }, "退出");
                                  if (canRestart)
                                      dialog->SetLeft(
                                          true, [] { UIViewRoot::Restart(true); }, "重启");
                                  else
                                      dialog->SetLeft(false, {}, "取消");
                              }));
}

const std::vector<std::pair<std::string, std::string>>& Main::FixedAssets() {
    static const std::vector<std::pair<std::string, std::string>> ASSETS = [] {
        std::vector<std::pair<std::string, std::string>> list = {
            {"Textures/Sprites/LoadUI", "Assets/Textures/Sprites/LoadUI/l_01.png"},
            {"Textures/Configs/Icons", "Assets/Textures/Configs/Icons/manhead.png"},
            {"Textures/Configs/Icons", "Assets/Textures/Configs/Icons/womanhead.png"},
            {"Textures/Configs/Icons", "Assets/Textures/Configs/Icons/img_male.png"},
            {"Textures/Configs/Icons", "Assets/Textures/Configs/Icons/img_female.png"},
            {"Textures/Configs/Icons", "Assets/Textures/Configs/Icons/img_ranking1.png"},
            {"Textures/Configs/Icons", "Assets/Textures/Configs/Icons/img_ranking2.png"},
            {"Textures/Configs/Icons", "Assets/Textures/Configs/Icons/img_ranking3.png"},
        };
        for (const char* grade :
             {"SSS+", "SSS", "SS+", "SS", "S+", "S", "A+", "A", "B+", "B", "C+", "C", "D+", "D", "E"})
            list.emplace_back("Textures/Configs/Comment",
                              std::string("Assets/Textures/Configs/Comment/") + grade + ".png");
        list.insert(
            list.end(),
            {
                {"Textures/Sprites/CourseDifficultyUI", "Assets/Textures/Sprites/CourseDifficultyUI/btn_Talent.png"},
                {"Textures/Sprites/CourseDifficultyUI", "Assets/Textures/Sprites/CourseDifficultyUI/btn_Novice.png"},
                {"Textures/Sprites/CourseReportUI", "Assets/Textures/Sprites/CourseReportUI/img_NoviceIcon.png"},
                {"Textures/Sprites/CourseReportUI", "Assets/Textures/Sprites/CourseReportUI/img_TalentIcon.png"},
                {"Textures/Sprites/CourseTypeUI", "Assets/Textures/Sprites/CourseTypeUI/btn_decompress.png"},
                {"Textures/Sprites/CourseTypeUI", "Assets/Textures/Sprites/CourseTypeUI/btn_hiit.png"},
                {"Prefabs/Role", "Assets/Prefabs/Role/RoleSkin.prefab"},
                {"Prefabs/Role", "Assets/Prefabs/Role/GameRole.prefab"},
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
    InitUI();
    tasks.push_back(MainTask::UserGrant);
}

void Main::InitUI() {
    if (root)
        return;
    UIViewRoot* made = UIViewRoot::Instance();
    if (!made)
        made = &gameObject().AddComponent<UIViewRoot>();
    root = Ref<UIViewRoot>(made);
    made->ShowVersion(true);
}

void Main::openLoadView(const std::string& format, std::function<void()> opened) {
    UIViewRoot* view = root.Get();
    if (!view)
        return;
    Ref<Main> self(this);
    view->LoadView<LoadUI>("LobbyUI", "LoadUI", std::function<void(LoadUI*)>([self, format, opened](LoadUI* loading) {
                               if (!self || !loading)
                                   return;
                               if (LoadUI* previous = self->ui.Get(); previous && previous != loading)
                                   previous->Close();
                               self->ui = Ref<LoadUI>(loading);
                               loading->OnValue(0, format);
                               if (opened)
                                   opened();
                           }));
}

void Main::setProgress(float value, const std::string& format) {
    if (LoadUI* loading = ui.Get())
        loading->OnValue(value, format);
}

void Main::Update() {
    if (tasks.empty())
        return;
    MainTask task = tasks.front();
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
    // The consent view belongs to the maker's own edition; this edition goes straight on.
    tasks.push_back(MainTask::LoadServer);
}

void Main::onLoadServer() {
    const LaunchOptions& launch = LaunchOptions::Current();
    if (launch.versionServer.empty() && !launch.isDebug && !MetaData::GetBoolean("isDebug", false)) {
        Stop("no version server given (--version-server URL, or --debug for the server list)", 2);
        return;
    }
    ServerSelection::Options options;
    options.versionServer = launch.versionServer;
    options.isPartnerDebug = [] { return LaunchOptions::Current().isDebug || WexoSDK::isDebug(); };
    Ref<Main> self(this);
    openLoadView("", {});
    gameObject().AddComponent<ServerSelection>().Begin(
        currentServer, options, [self] { return self && static_cast<bool>(self->ui); },
        [self](const ServerInfo& server) {
            if (self)
                self->onServerSelected(server);
        });
}

void Main::onServerSelected(const ServerInfo& server) {
    currentServer = server;
    tasks.push_back(MainTask::SelectGame);
}

void Main::onSelectGame() {
    Log::Info("server {}", nlohmann::json(currentServer).dump());
    if (ResourceManager* resources = ResourceManager::Instance())
        resources->Select(currentServer.resource_root, VersionInfo::Version());
    ZumiroSDK::Initialize().InitLogin(currentServer.zumiro_api + "/");
    AudioNotification::Initialize();
    DownloadList::Initialize();
    HomeTask::Initialize();
    ConfigManager::Initialize();
    AccountManager::Initialize();
    SoundManager::Initialize();
    DataHandler::Initialize();
    UDPClient::Initialize().Select(currentServer.udp_addr, currentServer.udp_port);
    HttpUtility::Initialize().Select(currentServer.server_api, currentServer.zumiro_api);
    tasks.push_back(MainTask::StartGame);
}

void Main::onStartGame() {
    Settings::SetInt("first", 1);
    if (LoadUI* loading = ui.Get()) {
        loading->CanQuit(false);
        loading->OnValue(0, "正在检查更新 {0:0.00}%");
    }
    if (!currentServer.selected) {
        Stop(currentServer.udp_port == ServerInfo::PORT_VERSION_TOO_OLD ? "APP版本太低，请升级到最新版!"
                                                                        : "网络异常，请检查您的网络连接情况。",
             2);
        return;
    }
    tasks.push_back(MainTask::ViewReady);
}

void Main::onQuitGame() { Application::Quit(0); }

void Main::onViewReady() {
    Ref<Main> self(this);
    gameObject().AddComponent<BundleCheck>().Begin(std::make_unique<StartupBundleView>(ui), [self] {
        if (self)
            self->tasks.push_back(MainTask::ResourceInstalled);
    });
}

void Main::onResourceInstalled() {
    ResourcesLoader& loader = ResourcesLoader::Initialize();
    loader.InitManifest();
    loader.SetSpeed(5);
    ResourceManager* resources = ResourceManager::Instance();
    if (!resources) {
        Stop("the resource facade is missing", 2);
        return;
    }
    Ref<Main> self(this);
    resources->PreLoad([self](bool isDone) {
        if (!self || !isDone)
            return;
        self->openLoadView("LOADING... {0:0.00}%", [self] {
            if (self)
                self->tasks.push_back(MainTask::ResourcePrepared);
        });
    });
}

void Main::onResourcePrepared() {
    UIViewRoot* view = root.Get();
    if (!view) {
        preloadPhaseTwo();
        return;
    }
    Ref<Main> self(this);
    view->PreLoad(GameType::Unknown, -1, [self](int all, int now) {
        if (!self)
            return;
        if (all > 0)
            self->setProgress(static_cast<float>(now) * 0.4f / static_cast<float>(all));
        if (now == all)
            self->preloadPhaseTwo();
    });
}

void Main::preloadPhaseTwo() {
    if (isPhaseTwoStarted)
        return;
    isPhaseTwoStarted = true;
    resTotal = static_cast<int>(FixedAssets().size());
    resCount = soundTotal = soundCount = dataTotal = dataCount = 0;
    reportPreload();

    Ref<Main> self(this);
    SoundManager::Initialize().LoadData([self](int total, int count) {
        if (!self)
            return;
        self->soundTotal = total;
        self->soundCount = count;
        self->reportPreload();
    });
    ConfigManager::Initialize().LoadData(
        [self](int count, int total) {
            if (!self)
                return;
            self->dataCount = count;
            self->dataTotal = total;
            self->reportPreload();
        },
        [self](const std::string& message) {
            if (!self)
                return;
            Trace::Line("start-up stopped: configuration tables: " + message);
            Log::Error("configuration load failed: {}", message);
            self->showStartupDialog("数据加载失败，请检查您的网络，并重启应用。", true);
            if (LaunchOptions::Current().quitWhenStartupStops)
                Application::Quit(2);
        });
    ResourcesLoader& loader = ResourcesLoader::Initialize();
    for (const auto& [bundle, path] : FixedAssets()) {
        auto done = [self](auto, LoadTaskHandle) {
            if (!self)
                return;
            ++self->resCount;
            self->reportPreload();
        };
        LoadTaskHandle handle;
        if (path.ends_with(".png"))
            handle = loader.LoadAsset<Sprite>(bundle, path, done, false);
        else if (path.ends_with(".prefab"))
            handle = loader.LoadAsset<ViewTemplateAsset>(bundle, path, done, false);
        else if (path.ends_with(".shader"))
            handle = loader.LoadAsset<ShaderAsset>(bundle, path, done, false);
        else
            handle = loader.LoadAsset<MaterialAsset>(bundle, path, done, false);
        fixedAssets.push_back(std::move(handle));
    }
}

void Main::reportPreload() {
    const int total = resTotal + dataTotal + soundTotal;
    const int count = resCount + dataCount + soundCount;
    if (total > 0)
        setProgress(static_cast<float>(count) * 0.4f / static_cast<float>(total) + 0.4f);
    Log::Debug("preload {}/{} (assets {}/{}, sounds {}/{}, tables {}/{})", count, total, resCount, resTotal, soundCount,
               soundTotal, dataCount, dataTotal);
    onResourceLoaded(total, count);
}

void Main::onGameReady() {
    CourseGroupUIData::Initialize();
    RoleResource::Initialize();
    MessageManager::Initialize();
    EquipmentUIData::Initialize();
    float val = 0.8f;
    auto progress = std::make_shared<float>(val);
    SoundManager::Initialize().Play(GameType::Unknown, 0);

    // The callbacks below outlive the driver, which removes itself at the end of this step: they
    // hold the loading view, the screen root and the progress.
    Ref<LoadUI> loading = ui;
    Ref<UIViewRoot> screens = root;
    WexoLogin& login = gameObject().AddComponent<WexoLogin>();
    Ref<WexoLogin> loginRef(&login);
    login.onFinish
        .Subscribe([loading, screens, progress, loginRef] {
            UITool::OnReceiveHTTP();
            LoadUI* view = loading.Get();
            if (view) {
                view->Keep(true);
                view->onFinish.Subscribe([loading, screens] { Main::openFirstScreen(loading, screens); }).Detach();
            }
            *progress += 0.1f;
            if (view)
                view->OnValue(*progress);
            Trace::Line("signed in");
            if (WexoLogin* done = loginRef.Get())
                Object::Destroy(*done);
            if (UIViewRoot* rootView = screens.Get())
                rootView->ShowVersion(false);
        })
        .Detach();
    login.onFail
        .Subscribe([screens](const std::string& message) {
            UITool::OnReceiveHTTP();
            Trace::Line("sign-in failed: " + message);
            if (UIViewRoot* rootView = screens.Get())
                rootView->LoadView<ConfirmUI>("LobbyUI", "ConfirmUI",
                                              std::function<void(ConfirmUI*)>([message](ConfirmUI* dialog) {
                                                  if (dialog)
                                                      dialog->SetMessage(message)
                                                          .SetLeft(false, {}, "取消")
                                                          .SetRight(
                                                              true, [] { UIViewRoot::QuitApp(); }, "退出");
                                              }));
            if (LaunchOptions::Current().quitWhenStartupStops)
                Application::Quit(2);
        })
        .Detach();

    Engine::Current()
        .Scenes()
        .LoadScene("Home", LoadSceneMode::Additive)
        .OnCompleted([loading, screens, progress](const Result<void>& loaded) {
            SceneManager& scenes = Engine::Current().Scenes();
            if (Scene* home = loaded ? scenes.GetSceneByName("Home") : nullptr) {
                scenes.SetActiveScene(*home);
                if (UIViewRoot* rootView = screens.Get())
                    rootView->AssignLightmap("V2/Home");
                Trace::Line("home scene loaded");
            } else {
                Log::Error("home scene not loaded: {}", loaded ? "missing" : loaded.error().message);
            }
            *progress += 0.1f;
            if (LoadUI* view = loading.Get())
                view->OnValue(*progress);
        });

    GameObject::Create("Application").AddComponent<MyApplication>();
    Object::Destroy(*this);
}

void Main::openFirstScreen(Ref<LoadUI> loading, Ref<UIViewRoot> screens) {
    UIViewRoot* rootView = screens.Get();
    if (!rootView)
        return;
    const UIViewPath& first = WexoSDK::isFTPExam() ? UIPath::ChangeSexUI : UIPath::HomeUI;
    rootView->LoadView(first.branch, first.name, UIViewRoot::ViewCallback([loading, first](GameObject* screen) {
                           if (!screen) {
                               Log::Error("first screen {} could not be opened", first.ToString());
                               return;
                           }
                           if (LoadUI* view = loading.Get())
                               view->Close();
                           if (ResourcesLoader* loader = ResourcesLoader::Instance())
                               loader->SetSpeed(1);
                           Trace::Line("start-up finished: " + first.name);
                           if (LaunchOptions::Current().quitAfterStartup)
                               Application::Quit(0);
                       }),
                       0);
}

void Main::onResourceLoaded(int total, int count) {
    if (total == count && std::find(tasks.begin(), tasks.end(), MainTask::GameReady) == tasks.end())
        tasks.push_back(MainTask::GameReady);
}
