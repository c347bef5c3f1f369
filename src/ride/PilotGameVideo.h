#pragma once

#include <functional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Timers.h"

class VideoPlayer;

// Plays the fixed intro video on its engine video player and follows the ride's pause state:
// once a second it notes the video time and plays while the ride's time runs. Placed in the
// intro ride's scene.
class PilotGameVideo final : public Component {
public:
    static constexpr const char* VIDEO_FILE = "KC01001PNX01.mp4";
    static constexpr float CHECK_INTERVAL = 1.0f; // seconds

    static inline double VideoTime = 0; // the last video time read, seconds

    // The ride's time scale (0 while paused); unset, the engine's.
    static inline std::function<float()> rideTimeScale;

    Ref<VideoPlayer> video;

    void PlayVideo();
    void PauseVideo();
    // "mm:ss" of whole minutes and the remaining whole seconds.
    static std::string ToTimeFormat(double seconds);

protected:
    void Start() override;

private:
    void follow();

    TimerId followTimer;
};
