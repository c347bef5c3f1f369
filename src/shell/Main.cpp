#include "shell/Main.h"

#include "platform/core/Application.h"
#include "platform/log/Log.h"
#include "platform/log/Trace.h"
#include "platform/store/Settings.h"
#include "screens/home/HomeTask.h"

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
    Stop("no server selection is built into this run", 2);
}

void Main::onSelectGame() {
    HomeTask::Initialize();
    tasks.push_back(MainTask::StartGame);
}

void Main::onStartGame() {
    Settings::SetInt("first", 1);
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
