#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "base/GameType.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/ExecutionOrder.h"
#include "platform/core/Timers.h"
#include "rooms/Messages.h"
#include "server/RideRecords.h"
#include "server/RideResultUpload.h"

namespace Configs {
class CourseStepConfig;
class GameConfig;
class PathConfig;
} // namespace Configs

class GameRole;

// The ride mode of one game type, added by the ride controller to its own object when a ride
// begins and destroyed with the ride scene. The base turns the device's readings into the user
// rider's motion, logs one sample a second, pushes and pulls the bike's load level and adds a
// random wind; the modes give the rest. Main thread only.
class AbstractGame : public Component {
public:
    // The FTP test's warm-up before the ready signal and the count-down; other modes have none.
    static constexpr float FTP_WARM_TIME = 49;   // seconds
    static constexpr float CADENCE_INTERVAL = 1; // seconds between two room rider samples
    static constexpr int MAX_WIND_LEVEL = 6;

    // The five ride timers: first delay and interval, seconds.
    static constexpr float SAMPLE_FIRST = 0.95f;
    static constexpr float SAMPLE_EVERY = 1;
    static constexpr float DEVICE_EVERY = 0.1f;
    static constexpr float WIND_EVERY = 3;
    static constexpr float PULL_EVERY = 1;
    static constexpr float PUSH_EVERY = 3;

    static inline Event<const Configs::CourseStepConfig*, const Configs::CourseStepConfig*, bool> onStepChange;
    static inline Event<> onCadenceChanged;
    static inline Event<> onObstacleChanged;
    static inline Event<> onWattChanged;

    virtual GameType Type() const = 0;
    virtual float WarmTime() const { return 0; } // seconds
    virtual std::string TimeLabel() const = 0;
    virtual int TotalTime() const { return 0; }
    virtual int TargetCadence() const = 0;
    virtual int TargetWatt() const = 0;
    virtual int EffectiveCadence() const;
    virtual int Obstacle() const = 0;
    virtual int HistoryObstacle() const = 0;
    virtual int WindObstacle() const { return windObstacle; }
    virtual int Slope() const = 0;
    virtual float AvgSpeed() const;
    virtual float PassRate() const;
    virtual int RidingPoint() const;

    virtual void LoadGameData(std::int64_t id) { gameID = id; }
    virtual void QuitGame() {}
    virtual void SetAutoLoadLevel(bool isAuto) = 0;

    std::int64_t GameID() const { return gameID; }
    const Configs::GameConfig* Config() const { return game; }
    float Distance() const; // metres
    std::string Video() const;
    bool VideoGame() const;
    float Wind() const { return wind; }
    int WindLevel() const { return windLevel; }
    bool AutoLoadLevel() const { return autoLoadLevel; }
    const Configs::PathConfig* Path() const { return path; }
    std::string Name() const;
    std::int64_t PathID() const;
    float Duration() const; // the ride clock, seconds
    int AvgCadence() const;
    int Calorie() const;
    int Power() const { return 0; }
    const std::vector<PointData>& Points() const { return points; }
    // The wind as a mode that takes it from elsewhere sets it.
    void SetWind(float degrees, int level);

    void ShowHintInfo(const Configs::CourseStepConfig* step, const Configs::CourseStepConfig* nextStep, bool real);
    void OnCadenceChanged() { onCadenceChanged.Raise(); }
    void OnObstacleChanged() { onObstacleChanged.Raise(); }
    void OnWattChanged() { onWattChanged.Raise(); }
    void CheckLoadLevel();
    // The reward pop-up after an upload: each title id of the comma-separated text, then the level.
    static void ShowReward(const std::string& titles, int level);
    static std::vector<std::pair<int, std::int64_t>> RewardList(const std::string& titles, int level);

    // The user's record of a solo ride, from the account's current role.
    Messages::SimpleRoomRoleInfo UserInfo() const;
    // Adds the user with that record at the route's start, riding along the path, on that lane;
    // none without a ride controller.
    GameRole* AddUserAtStart(int lane);

    // The wind's load term for a heading and the wind's direction (degrees; the difference is not
    // folded) at a wind level: negative for tail wind, positive for head wind.
    static int WindTerm(float heading, float windDegrees, int level);

    int ExecutionOrder() const override { return ExecutionOrder::RIDE_MODE; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

    virtual void onInit();
    virtual void onWarm();
    virtual void onReady();
    virtual void onStart();
    virtual void onQuit();
    virtual void onFinish();
    virtual void CheckPoint();
    virtual void CheckCadence();
    virtual void UpdateLoadLevel();
    virtual void CheckWind();

    // The user rider, or none.
    static GameRole* User();
    // What every result upload of a solo ride carries, as the mode has it now: no grade, no place.
    RideResultUpload::Ride UploadRecord(std::int64_t ticks) const;
    void cancelTimers();

    std::int64_t gameID = 0;
    const Configs::GameConfig* game = nullptr; // owned by the configuration store
    float wind = 0;
    int windLevel = 0;
    int windObstacle = 0;
    bool autoLoadLevel = true;
    const Configs::PathConfig* path = nullptr; // owned by the configuration store
    std::vector<PointData> points;

private:
    // Runs the operation after first seconds and then every interval seconds, on engine time.
    void repeat(std::size_t timer, float first, float interval, void (AbstractGame::*operation)());

    bool isWindRolled = false;
    std::array<TimerId, 5> timers{};
    SubscriptionSet subscriptions;
};
