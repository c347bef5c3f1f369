#include "shell/Main.h"

#include "platform/core/Application.h"
#include "platform/log/Log.h"
#include "platform/log/Trace.h"
#include "shell/MetaData.h"
#include "platform/store/Settings.h"
#include "devices/WexoSDK.h"
#include "devices/ZumiroSDK.h"
#include "rooms/UDPClient.h"
#include "screens/home/HomeTask.h"
#include "server/AccountManager.h"
#include "server/ConfigManager.h"
#include "server/HttpUtility.h"
#include "shell/AudioNotification.h"
#include "shell/DownloadList.h"
#include "shell/LaunchOptions.h"
#include "shell/ResourceManager.h"
#include "shell/ServerSelection.h"
#include "shell/SoundManager.h"
#include "shell/SystemEventListener.h"
#include "shell/VersionInfo.h"

#include <nlohmann/json.hpp>

#include <algorithm>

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
    Application::Quit(exitCode);
}

void Main::Start() {
    SystemEventListener::Initialize();
    tasks.push_back(MainTask::UserGrant);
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
    gameObject().AddComponent<ServerSelection>().Begin(
        currentServer, options, [] { return true; }, [self](const ServerInfo& server) {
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
    UDPClient::Initialize().Select(currentServer.udp_addr, currentServer.udp_port);
    HttpUtility::Initialize().Select(currentServer.server_api, currentServer.zumiro_api);
    tasks.push_back(MainTask::StartGame);
}

void Main::onStartGame() {
    Settings::SetInt("first", 1);
    if (!currentServer.selected) {
        Stop(currentServer.udp_port == ServerInfo::PORT_VERSION_TOO_OLD ? "APP版本太低，请升级到最新版!"
                                                                          : "网络异常，请检查您的网络连接情况。",
             2);
        return;
    }
    tasks.push_back(MainTask::ViewReady);
}

void Main::onQuitGame() { Application::Quit(0); }

void Main::onViewReady() { Stop("the bundle check is not built into this run", 2); }

void Main::onResourceInstalled() { tasks.push_back(MainTask::ResourcePrepared); }

void Main::onResourcePrepared() { onResourceLoaded(0, 0); }

void Main::onGameReady() { Stop("the hand-over is not built into this run", 2); }

void Main::onResourceLoaded(int total, int count) {
    if (total == count)
        tasks.push_back(MainTask::GameReady);
}
