#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "loading/ILoadTask.h"
#include "platform/core/AsyncOperation.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/core/Result.h"
#include "ui/ISceneFlow.h"
#include "ui/UIViewPath.h"

class LoadUI;
class Task;
class UIViewRoot;

// The scene flow between home and a ride: starting a ride from a screen, ending it and going
// home with a pending home task, the next ride, quitting from a ride, the preload that holds
// what the next scene needs, and the lighting of the scene shown. Lives on the screen root's
// object, which forwards its scene-flow calls here; each change runs as a task of this flow.
class SceneFlow final : public ISceneFlow {
public:
    // The loading view of every scene change, and of start-up (a built-in template).
    static inline const UIViewPath LOADING_VIEW{"LobbyUI", "LoadUI"};
    // Shown on the screen the rider comes back to when a ride could not be opened.
    static constexpr const char* RIDE_NOT_OPENED = "骑行场景加载失败，暂时无法开始本次骑行。";
    // Shown there when a room race's room did not start within ROOM_START_BOUND.
    static constexpr const char* ROOM_NOT_STARTED = "无法加入房间，请检查您的网络后重试";
    // The longest a room race's full loading view waits for its room to start, in real time.
    static constexpr std::chrono::seconds ROOM_START_BOUND{180};

    bool StartGame(GameType gameType, std::int64_t gameID, std::int64_t pilotID) override;
    bool EndGame(HomeTask::Task task) override;
    bool NextGame(GameType gameType, std::int64_t gameID) override;
    bool QuitGame() override;
    void PreLoad(GameType gameType, std::int64_t gameID, PreloadCallback callback) override;
    void Unload() override;
    std::size_t CachedTaskCount() const override { return cachedTask.size(); }
    void AssignLightmap(const std::string& scene) override;
    void ReOpen() override;

protected:
    void Awake() override;

private:
    struct StepShare;
    UIViewRoot& root() const;
    bool refuseWhileLoading(const char* what) const;
    void beginEndGame(HomeTask::Task task, GameType left);
    void abandonRide(GameType gameType, std::int64_t gameID, const char* notice = RIDE_NOT_OPENED);
    Task startGame(GameType gameType, std::int64_t gameID, std::int64_t pilotID);
    Task endGame(HomeTask::Task task, GameType left);
    Task nextGame(GameType gameType, std::int64_t gameID);
    Task quitGame();
    Task reOpen();
    // Activates the home scene once it has loaded and lights it, loaded or not.
    void showHome(const Result<void>& homeLoaded);
    Task openLoadingView();
    Task closeHome(float rate);
    Task openGame(GameType gameType, std::int64_t gameID, float rate, std::int64_t pilotID);
    Task closeGame(float rate);
    // Waits until the loader has closed every bundle nothing uses any more, so that what the ride
    // held is given back before anything of the next scene loads.
    Task bundlesClosed();
    Task reloadResource(float rate);
    Task openHome(GameType left, float rate, HomeTask::Task task);
    Task unloadScene(std::string name);
    void closeRideLoadingView();
    void onRideViewFull(Ref<LoadUI> shown, GameType gameType, std::int64_t gameID, std::int64_t pilotID);
    // Gives the ride up when the room has not started (the view still shown) within ROOM_START_BOUND.
    Task boundRoomStart(Ref<LoadUI> shown, GameType gameType, std::int64_t gameID);

    // The awaitable form of PreLoad: progress gets every report, and it completes with the total
    // once the last answer is in.
    AsyncOperation<int> preload(GameType gameType, std::int64_t gameID, PreloadCallback progress);
    // The coach video screen of a coached ride (or nothing to wait for otherwise): true once the
    // coach is ready, false when its screen could not be made. Its share of the bar follows it.
    AsyncOperation<bool> prepareCoach(std::shared_ptr<StepShare> share, GameType gameType, std::int64_t gameID,
                                      std::int64_t pilotID);
    // The route's recorded riders through the data hub: completes with the answer's success.
    AsyncOperation<bool> fetchRecordedRiders(GameType gameType, std::int64_t gameID);
    // After a room race, the rider's statistics and role: completes with the number of replies once
    // both are in, whatever they say (at once after other rides). Each reply counts its share.
    AsyncOperation<int> refreshAfterRace(GameType gameType, std::shared_ptr<StepShare> share);

    std::vector<LoadTaskHandle> cachedTask; // held from PreLoad until Unload
    Ref<LoadUI> flowView;                   // the loading view of the running change
    Ref<LoadUI> rideView;                   // a ride's loading view, kept until warm-up
    std::string rideScene;                  // the route scene of the open ride
    bool isRideOpened = false;              // the last openGame reached the ride
    std::string endNotice;                  // the dialog at the end of the next endGame
    SubscriptionSet rideViewHooks;
};
