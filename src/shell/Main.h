#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "loading/AssetAddress.h"
#include "loading/ILoadTask.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "shell/ServerInfo.h"

class Canvas;
class LoadUI;
class UIViewRoot;

// The start-up driver on the first scene "Main": a queue of start-up tasks of which exactly
// one is handled per frame; each handler, or a callback it starts, queues the next. The last
// task hands the sign-in and the first screen to a component on the same object and removes
// the driver. A restart reloads "Main", which makes a fresh driver.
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

    // Ends start-up for good: the dialog with the reason, whose "退出" quits, and one trace line.
    // A run without a rider to tap it ends once the dialog is up.
    void Stop(const std::string& reason, int exitCode);

    // The canvas of the screens outside the stack (the home screen), set by the scene before the
    // driver starts; InitUI hands it to the screen root.
    void SetPerspectiveCanvas(Canvas* canvas);

    // The fixed assets preloaded for the whole run: (bundle, asset path), in load order.
    static const std::vector<AssetAddress>& FixedAssets();

protected:
    void Start() override;
    void Update() override;

private:
    class Finish;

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
    void onResourcesPreloaded(bool isDone);
    void onLoadViewOpened(const std::string& format, const std::function<void()>& opened, LoadUI* loading);
    void onHomePreloaded(int all, int now);
    void onSoundsLoaded(int total, int count);
    void onTablesLoaded(int count, int total);
    void onTablesFailed(const std::string& message);
    // Any fixed asset, found or not; its handle is kept in fixedAssets.
    void onFixedAsset(std::shared_ptr<const void> asset, LoadTaskHandle task);
    void InitUI();
    void openLoadView(const std::string& format, std::function<void()> opened);
    void setProgress(float value, const std::string& format = "");
    void preloadPhaseTwo();
    void reportPreload();

    ServerInfo currentServer;
    std::vector<MainTask> tasks;
    Ref<UIViewRoot> root;
    Ref<Canvas> perspectiveCanvas;
    Ref<LoadUI> ui;
    int resTotal = 0;
    int resCount = 0;
    int soundTotal = 0;
    int soundCount = 0;
    int dataTotal = 0;
    int dataCount = 0;
    bool isPhaseTwoStarted = false;
    std::vector<LoadTaskHandle> fixedAssets; // Never given back: loaded for the run.
};
