#pragma once

#include <cstdint>
#include <functional>

#include "base/GameType.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"

class Task;
class VideoController;

namespace Configs {
class GameConfig;
}

// Drives the full-screen video of a video course during a ride: starts it at the warm-up,
// keeps it near the ride clock, and makes its playback rate follow the rider's cadence. Sits on
// the ride's video screen; the ride controller calls its handlers from its ride events.
class GamePlayer final : public Component {
public:
    static constexpr float PREPARE_COUNT_DOWN = 3.0f; // seconds before the start
    static constexpr float FIRST_CHECK = 1.0f;        // seconds after the warm-up
    static constexpr float CHECK_INTERVAL = 5.0f;     // seconds

    // What the player reads of the ride: the ride clock and the mode's warm-up (seconds), and
    // the cadence (rpm). The ride controller fills these; unset, they read 0 and the device.
    struct RideReadings {
        std::function<float()> gameTime;
        std::function<float()> warmTime;
        std::function<int()> cadence;
    };
    RideReadings ride;

    Ref<VideoController> video;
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

protected:
    void Update() override;
    void OnDestroy() override;

private:
    Task checkDrift();
    void onEnd();
    int Cadence() const;

    SubscriptionSet finishHooks;
};
