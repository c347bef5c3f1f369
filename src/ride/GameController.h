#pragma once

#include <cstdint>

#include "base/GameType.h"
#include "base/SingletonBehaviour.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/core/Timers.h"

class AbstractGame;
class Task;
class ViewBinder;

// The ride controller: placed in the ride scene "Game" and destroyed with it. InitGame starts a
// ride in the ride scenes already loaded: it adds the mode of the game type, waits until the
// scene is prepared, announces warm-up and ready, and starts the ride clock after the
// count-down. Main thread only.
class GameController final : public SingletonBehaviour<GameController> {
public:
    static constexpr std::int32_t PREPARE_COUNT_DOWN = 3; // seconds
    static constexpr float SOLO_READY_DELAY = 1;          // seconds from InitGame to the scene check

    // Raised by the running controller; listeners subscribe when they are made and unsubscribe
    // when they are destroyed.
    static inline Event<> onInit;      // the mode is added and has its game data
    static inline Event<> onPrepared;  // a room race's scene is prepared
    static inline Event<> onWarm;      // warm-up begins
    static inline Event<> onReady;     // the count-down begins
    static inline Event<> onStart;     // the ride clock starts
    static inline Event<> onQuit;      // the rider left the ride
    static inline Event<> onFinish;    // the ride ended normally
    static inline Event<> onLost;      // the room link is gone
    static inline Event<bool> onPause; // the time scale was set; true when it became 0

    void InitGame(GameType type, std::int64_t gameID, std::int64_t pilotID);
    // A room race's answers from the room: the ride moves on to warm-up (once).
    void GameReady();
    // The rider's goal is met, the rider leaves, or the room link is gone.
    void Finish();
    void Quit();
    void Lost();
    void SetTimeScale(float scale);

    float GameTime() const { return gameTime; } // seconds of the ride clock, 0 before the start
    float TimeScale() const { return timeScale; }
    GameType gameType() const { return type; }
    std::int64_t gameID() const { return id; }
    std::int64_t pilotID() const { return pilot; }
    float WarmTime() const;
    bool isReady() const { return ready; }
    bool isPlaying() const { return playing; }
    // The current ride mode, or null before InitGame.
    AbstractGame* game() const { return mode.Get(); }

    void BindFields(ViewBinder& binder);
    int ExecutionOrder() const override { return -100; } // before the riders

protected:
    void OnDestroy() override;
    void Update() override;

private:
    void onGameReady();
    void startGame();
    Task waitForScenePrepared();
    Task waitForSceneReady();

    GameType type = GameType::Unknown;
    std::int64_t id = 0;
    std::int64_t pilot = 0;
    Ref<AbstractGame> mode;
    float gameTime = 0;
    float timeScale = 1;
    bool ready = false;
    bool playing = false;
    TimerId readyTimer;
    TimerId startTimer;
};
