#pragma once

#include "platform/core/Component.h"
#include "shell/ServerInfo.h"

#include <functional>
#include <string>
#include <vector>

// The start-up driver on the first scene "Main": a queue of start-up tasks of which exactly
// one is handled per frame; each handler, or a callback it starts, queues the next.
// A restart reloads "Main", which makes a fresh driver.
class Main final : public Component {
public:
    enum class MainTask {
        UserGrant = 0,
        LoadServer = 1,
        SelectGame = 2,
        StartGame = 3,
        QuitGame = 4,
        ViewReady = 5,
        ResourceInstalled = 6,
        ResourcePrepared = 7,
        GameReady = 8,
    };

    static const char* TaskName(MainTask task);

    // Appends the task unless it is queued already.
    void AddTask(MainTask task);
    const std::vector<MainTask>& Tasks() const { return tasks; }
    const ServerInfo& CurrentServer() const { return currentServer; }

    // Ends start-up for good with one line saying why; the application exits with the code.
    void Stop(const std::string& reason, int exitCode);

protected:
    void Start() override;
    void Update() override;

private:
    void handle(MainTask task);
    void onUserGrant();
    void onLoadServer();
    void onSelectGame();
    void onStartGame();
    void onQuitGame();
    void onViewReady();
    void onResourceInstalled();
    void onResourcePrepared();
    void onGameReady();
    void onResourceLoaded(int total, int count);
    void onServerSelected(const ServerInfo& server);

    ServerInfo currentServer;
    std::vector<MainTask> tasks;
};
