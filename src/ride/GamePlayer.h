#pragma once

#include <cstdint>
#include <functional>

#include "base/GameType.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"

class Task;
class VideoController;
class ViewBinder;

namespace Configs {
class GameConfig;
}

// Drives the full-screen video of a video course during a ride: starts it at the warm-up,
// keeps it near the ride clock, and makes its playback rate follow the rider's cadence. Sits on
// the video screen of the video scene "V2/Video", beside the screen's VideoController, and
// follows the ride controller's events from its creation to its destruction.
class GamePlayer final : public Component {
public:
    static constexpr float PREPARE_COUNT_DOWN = 3.0f; // seconds before the start
    static constexpr float FIRST_CHECK = 1.0f;        // seconds after the warm-up
    static constexpr float CHECK_INTERVAL = 5.0f;     // seconds
    // The dialog of a course video that cannot be played; its one button leaves the ride.
    static constexpr const char* VIDEO_FAILED = "课程视频无法播放，请退出后重试。";
    static constexpr const char* LEAVE_TEXT = "退出";

    // What the player reads of the ride: the ride clock and the mode's warm-up (seconds), and
    // the cadence (rpm). Unset, they read the running ride controller and the device.
    struct RideReadings {
        std::function<float()> gameTime;
        std::function<float()> warmTime;
        std::function<int()> cadence;
    };
    RideReadings ride;

    Ref<VideoController> video; // unset: the one on this object
    std::int32_t minCadence = 0;
    std::int32_t maxCadence = 100;
    float minSpeed = 0;
    float maxSpeed = 0;

    // Ride events.
    void onWarm(GameType type, const Configs::GameConfig& config);
    void onPause(bool isPaused);
    void onQuit();
    void onFinish();

    // The video position that matches the ride, in seconds.
    float VideoPosition() const;

    // The playback rate the cadence asks for. With equal cadence bounds, any cadence above them
    // asks for maxSpeed and any other for minSpeed.
    static float TargetRate(int cadence, std::int32_t minCadence, std::int32_t maxCadence, float minSpeed,
                            float maxSpeed);
    // One frame's move of the rate toward the target, 1.0 per second of frame time.
    static float StepRate(float current, float target, float minSpeed, float frameSeconds);

    void BindFields(ViewBinder& binder);

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    // The ride controller's warm-up: the running game's type and configuration.
    void onRideWarm();
    Task checkDrift();
    void onEnd();
    void onVideoError(const std::string& message);
    int Cadence() const;
    float rideTime() const; // seconds of the ride clock

    SubscriptionSet rideEvents; // the ride controller's, from Awake to destruction
    SubscriptionSet finishHooks;
    SubscriptionSet videoHooks; // the video's errors, from the warm-up on
    bool isVideoFailed = false; // its dialog shows once a ride
};
