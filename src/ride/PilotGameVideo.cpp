/*
 * Starts the movie and then polls on a timer: each tick copies the player's time into the shared
 * VideoTime and turns the ride's time scale into play or pause.
 */
#include "ride/PilotGameVideo.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "platform/audio/VideoPlayer.h"
#include "platform/core/Engine.h"
#include "playback/VideoController.h"

void PilotGameVideo::Start() {
    if (VideoPlayer* player = video.Get()) {
        player->SetUrl(VideoController::MovieAddress(VIDEO_FILE));
        player->Play();
    }
    // The ride's pause stops game time, so the check runs on the unscaled clock.
    followTimer = Engine::Current().GetTimers().Every(
        *this, CHECK_INTERVAL, [this] { follow(); }, Timers::Clock::Unscaled);
}

void PilotGameVideo::follow() {
    VideoPlayer* player = video.Get();
    if (!player)
        return;
    VideoTime = player->time();
    const float scale = rideTimeScale ? rideTimeScale() : Time::timeScale();
    // The state is applied again on each tick, so a PlayVideo() or PauseVideo() that disagrees
    // with the ride's time scale lasts only until the next check.
    if (scale != 0)
        player->Play();
    else
        player->Pause();
}

void PilotGameVideo::PlayVideo() {
    if (video)
        video->Play();
}

void PilotGameVideo::PauseVideo() {
    if (video)
        video->Pause();
}

std::string PilotGameVideo::ToTimeFormat(double seconds) {
    // Negative input counts as 0. 125.9 floors to 125 and gives "02:05"; minutes never roll into
    // hours, so 3600 gives "60:00".
    const auto whole = static_cast<long long>(std::floor(std::max(0.0, seconds)));
    return fmt::format("{:02}:{:02}", whole / 60, whole % 60);
}
