/*
 * Translates ride events and cadence into commands for one video controller. The warm-up takes the
 * cadence and speed bounds from the game's configuration, starts the video and begins the drift
 * loop. From then on Update moves the playback rate a little each frame, while the loop holds the
 * video against the ride clock every few seconds. The subscriptions capture this object, so they
 * are kept in sets that OnDestroy clears.
 */
#include "ride/GamePlayer.h"

#include <algorithm>

#include "base/HomeTask.h"
#include "devices/FitnessDevice.h"
#include "platform/core/Awaitables.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Task.h"
#include "platform/log/Log.h"
#include "platform/log/Trace.h"
#include "playback/VideoController.h"
#include "ride/GameController.h"
#include "server/ConfigManager.h"
#include "server/GameConfigs.h"
#include "ui/ConfirmUI.h"
#include "ui/UIViewRoot.h"

// Maps the cadence linearly between the bounds and clamps it: with cadences 40 to 100 and speeds
// 0.5 to 1.5, a cadence of 70 gives t = 0.5 and a rate of 1.0.
float GamePlayer::TargetRate(int cadence, std::int32_t lowCadence, std::int32_t highCadence, float lowSpeed,
                             float highSpeed) {
    float t = 0;
    if (highCadence == lowCadence)
        t = cadence > lowCadence ? 1.0f : 0.0f;
    else
        t = std::clamp(static_cast<float>(cadence - lowCadence) / static_cast<float>(highCadence - lowCadence), 0.0f,
                       1.0f);
    return lowSpeed + (highSpeed - lowSpeed) * t;
}

// A rate below lowSpeed is lifted to it at once: from 0, with lowSpeed 0.5 and target 1.0, the
// first step gives 0.5 and later ones add the frame time.
float GamePlayer::StepRate(float current, float target, float lowSpeed, float frameSeconds) {
    if (current > target)
        return std::max(current - frameSeconds, lowSpeed);
    if (current < target)
        return std::min(std::max(current + frameSeconds, lowSpeed), target);
    return current;
}

void GamePlayer::BindFields(ViewBinder&) {}

void GamePlayer::Awake() {
    if (!video)
        video = Ref<VideoController>(gameObject().GetComponent<VideoController>());
    rideEvents.Add(GameController::onWarm.Subscribe([this] { onRideWarm(); }));
    rideEvents.Add(GameController::onPause.Subscribe([this](bool isPaused) { onPause(isPaused); }));
    rideEvents.Add(GameController::onQuit.Subscribe([this] { onQuit(); }));
    rideEvents.Add(GameController::onFinish.Subscribe([this] { onFinish(); }));
}

void GamePlayer::onRideWarm() {
    const GameController* controller = GameController::Instance();
    ConfigManager* configs = ConfigManager::Instance();
    const Configs::GameConfig* config =
        controller && configs ? configs->getGame(controller->gameType(), controller->gameID()) : nullptr;
    if (!config) {
        Log::Warn("GamePlayer: the warm-up names no game with a configuration; the video stays off");
        return;
    }
    onWarm(controller->gameType(), *config);
}

int GamePlayer::Cadence() const {
    if (ride.cadence)
        return ride.cadence();
    const FitnessDevice* device = FitnessDevice::Instance();
    return device ? device->RPM() : 0;
}

// The video starts at the warm-up, ahead of the ride clock by the warm-up and the countdown: 60 s
// into a ride with a 10 s warm-up, the position is 60 + 10 + 3 = 73.
float GamePlayer::VideoPosition() const {
    const GameController* controller = GameController::Instance();
    const float warmTime = ride.warmTime ? ride.warmTime() : controller ? controller->WarmTime() : 0.0f;
    return rideTime() + warmTime + PREPARE_COUNT_DOWN;
}

float GamePlayer::rideTime() const {
    const GameController* controller = GameController::Instance();
    return ride.gameTime ? ride.gameTime() : controller ? controller->GameTime() : 0.0f;
}

void GamePlayer::onWarm(GameType type, const Configs::GameConfig& config) {
    minCadence = config.MinCadence();
    maxCadence = config.MaxCadence();
    minSpeed = config.MinSpeed();
    maxSpeed = config.MaxSpeed();
    VideoController* controller = video.Get();
    if (!controller)
        return;
    // A second warm-up would otherwise leave the error handler subscribed twice.
    videoHooks.Clear();
    videoHooks.Add(controller->errorReceived.Subscribe([this](const std::string& message) { onVideoError(message); }));
    controller->SetUrl(config.Video());
    const bool hasCourseSound = type == GameType::Course || type == GameType::DiyCourse;
    controller->SetAudioOutputMode(hasCourseSound ? VideoPlayer::AudioOutputMode::Direct
                                                  : VideoPlayer::AudioOutputMode::None);
    controller->SetPlaybackSpeed(minSpeed);
    controller->Play(0.0);
    // Ends the loop of an earlier warm-up, so that two drift checks never run side by side.
    StopAllCoroutines();
    StartCoroutine(checkDrift());
}

Task GamePlayer::checkDrift() {
    co_await WaitForSeconds(FIRST_CHECK);
    while (true) {
        VideoController* controller = video.Get();
        // While the ride clock stands at 0, VideoPosition already includes the whole warm-up and
        // countdown, so a check then would compare the video with a point it has yet to reach.
        if (controller && controller->gameObject().activeInHierarchy() && rideTime() > 0)
            controller->CheckTime(VideoPosition());
        co_await WaitForSeconds(CHECK_INTERVAL);
    }
}

void GamePlayer::onPause(bool isPaused) {
    VideoController* controller = video.Get();
    if (!controller)
        return;
    if (isPaused)
        controller->Pause();
    else
        controller->Play(VideoPosition());
}

void GamePlayer::onQuit() {
    if (VideoController* controller = video.Get())
        controller->Pause();
}

// The finish leaves the video running and only arranges for it to be paused at its loop point.
void GamePlayer::onFinish() {
    if (VideoController* controller = video.Get())
        finishHooks.Add(controller->loopPointReached.Subscribe([this] { onEnd(); }));
}

void GamePlayer::onEnd() {
    if (VideoController* controller = video.Get())
        controller->Pause();
}

void GamePlayer::onVideoError(const std::string&) {
    if (isVideoFailed)
        return;
    // Set before the dialog opens and not reset here, so further errors open no second one.
    isVideoFailed = true;
    // The controller has logged the player's words; the rider gets a way out of the ride.
    Log::Error("GamePlayer: the course video cannot be played");
    Trace::Line("ride video failed");
    // The button's action captures nothing and looks the view root up when pressed, so it does not
    // depend on this player still existing.
    ConfirmUI::Show(VIDEO_FAILED, "", nullptr, LEAVE_TEXT, [] {
        if (UIViewRoot* root = UIViewRoot::Instance())
            root->EndGame(HomeTask::Task::None);
    });
}

void GamePlayer::Update() {
    VideoController* controller = video.Get();
    if (!controller)
        return;
    const float target = TargetRate(Cadence(), minCadence, maxCadence, minSpeed, maxSpeed);
    const float current = controller->playbackSpeed();
    const float next = StepRate(current, target, minSpeed, Time::deltaTime());
    if (next != current)
        controller->SetPlaybackSpeed(next);
}

void GamePlayer::OnDestroy() {
    rideEvents.Clear();
    finishHooks.Clear();
    videoHooks.Clear();
}
