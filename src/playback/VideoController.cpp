/*
 * Wraps an engine video player and keeps what the game asked for apart from what the player is
 * doing now. Play, Pause and Stop set isWanted; system events go through SyncPlayer, which starts
 * or pauses the player without touching that wish, so a video the game itself paused stays paused
 * when the application comes back. Awake finds the player and subscribes to its events and the
 * system's, Start applies a file name set beforehand, and OnDestroy drops the subscriptions.
 */
#include "playback/VideoController.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "loading/ResourceManager.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "playback/AudioNotification.h"
#include "playback/SoundManager.h"

void VideoController::Awake() {
    player = Ref<VideoPlayer>(gameObject().GetComponent<VideoPlayer>());
    if (VideoPlayer* video = player.Get()) {
        // A player that starts by itself counts as wanted; otherwise SyncPlayer and CheckTime
        // would ignore it until the first Play.
        isWanted = video->playOnAwake;
        subscriptions.Add(video->prepareCompleted.Subscribe([this] { relay("OnPrepareCompleted", prepareCompleted); }));
        subscriptions.Add(video->seekCompleted.Subscribe([this] { relay("OnSeekCompleted", seekCompleted); }));
        subscriptions.Add(video->started.Subscribe([this] { relay("OnStarted", started); }));
        subscriptions.Add(video->loopPointReached.Subscribe([this] { relay("OnLoopPointReached", loopPointReached); }));
        // Passed on without a log line, unlike the other notices.
        subscriptions.Add(video->frameDropped.Subscribe([this] { frameDropped.Raise(); }));
        subscriptions.Add(video->clockResyncOccurred.Subscribe([this](double seconds) {
            Log::Info("VideoController.OnClockResyncOccurred {} {}", seconds, position());
            clockResyncOccurred.Raise(seconds);
        }));
        subscriptions.Add(video->errorReceived.Subscribe([this](const std::string& message) {
            Log::Error("VideoController.OnErrorReceived {} {}", message, position());
            errorReceived.Raise(message);
        }));
    }
    subscriptions.Add(AudioNotification::OnAudioInterruption.Subscribe(
        [this](const std::string& notice) { onAudioInterruption(notice); }));
    subscriptions.Add(Application::OnPause().Subscribe([this](bool paused) { onApplicationPause(paused); }));
    subscriptions.Add(Application::OnFocus().Subscribe([this](bool focused) { onApplicationFocus(focused); }));
}

void VideoController::Start() {
    // A URL already on the player wins, whether it came from an earlier SetUrl or was the player's
    // own.
    if (!file.empty() && player && player->url().empty())
        SetUrl(file);
}

// The callbacks capture this, and the application and audio events can outlive the component, so
// they must not stay subscribed.
void VideoController::OnDestroy() { subscriptions.Clear(); }

// Logs before raising, so the line shows the position at the notice, not the one after a
// subscriber has sought or stopped the video.
void VideoController::relay(const char* name, const Event<>& event) {
    Log::Info("VideoController.{} {}", name, position());
    event.Raise();
}

std::string VideoController::position() const {
    const VideoPlayer* video = player.Get();
    if (!video)
        return "0, 0, 0, 0/0";
    return fmt::format("{}, {}, {}, {}/{}", video->frame(), video->frameCount(), video->frameRate(), video->time(),
                       video->length());
}

std::string VideoController::MovieAddress(const std::string& fileName) {
    const ResourceManager* resources = ResourceManager::Instance();
    return resources ? resources->LoadMovie(fileName) : fileName;
}

// file keeps the plain name while the player gets the located address; without a player only the
// name is stored.
void VideoController::SetUrl(const std::string& value) {
    file = value;
    VideoPlayer* video = player.Get();
    if (!video)
        return;
    video->SetUrl(MovieAddress(value));
    const SoundManager* sound = SoundManager::Instance();
    // Sets track 0 only; without the sound service the video plays at full volume.
    video->SetDirectAudioVolume(0, sound ? sound->VideoVolume() : SoundManager::VIDEO_MAX);
}

std::string VideoController::Url() const { return player ? player->url() : std::string(); }

void VideoController::Prepare() {
    // Preparing is not playing: with the wish cleared, a regained focus does not start a video
    // that is only being prepared.
    isWanted = false;
    if (player)
        player->Prepare();
}

// The wish is recorded even without a player, so playing() can be true while isPlaying() is false.
void VideoController::Play() {
    isWanted = true;
    if (player)
        player->Play();
}

void VideoController::Play(double seconds) {
    isWanted = true;
    if (VideoPlayer* video = player.Get()) {
        video->SetTime(std::max(0.0, seconds));
        video->Play();
    }
}

void VideoController::Pause() {
    isWanted = false;
    if (player)
        player->Pause();
}

void VideoController::Stop() {
    isWanted = false;
    if (player)
        player->Stop();
}

// Leaves a paused or unwanted video alone, as well as times outside it. In a 600-second video
// expected at 100, a position of 104 is left as it is, 106 causes a seek back to 100, and an
// expected time of 600 is ignored.
void VideoController::CheckTime(double seconds) {
    VideoPlayer* video = player.Get();
    if (!video || !isWanted || seconds < 0 || seconds >= video->length() || !video->isPlaying())
        return;
    if (std::abs(video->time() - seconds) <= MAX_DRIFT)
        return;
    Log::Info("Check Time: game={}, video={}/{},{}, {}, {}, ", seconds, video->time(), video->length(), video->frame(),
              video->frameCount(), video->frameRate());
    video->SetTime(seconds);
}

// Acts only when the player's state differs from the one asked for, so a pause and a focus loss
// arriving together pause the video once, and the second event changes nothing.
void VideoController::SyncPlayer(bool active) {
    VideoPlayer* video = player.Get();
    if (!video || !isWanted)
        return;
    Log::Info("Audio SyncPlayer {}", active);
    if (active && !video->isPlaying())
        video->Play();
    else if (!active && video->isPlaying())
        video->Pause();
}

void VideoController::onAudioInterruption(const std::string& notice) {
    Log::Info("Audio OnAudioInterruption {}", notice);
    // Every notice other than Ended counts as an interruption in progress and pauses the video.
    SyncPlayer(notice == AudioNotification::AudioInterruptionType::Ended);
}

void VideoController::onApplicationPause(bool isPaused) {
    Log::Info("VideoController.OnApplicationPause {}", isPaused);
    SyncPlayer(!isPaused);
}

void VideoController::onApplicationFocus(bool hasFocus) {
    Log::Info("VideoController.OnApplicationFocus {}", hasFocus);
    SyncPlayer(hasFocus);
}

void VideoController::SetDirectAudioMute(std::uint16_t track, bool mute) {
    if (player)
        player->SetDirectAudioMute(track, mute);
}

// Goes straight to the player and is not remembered here: the next SetUrl puts track 0 back to the
// service's video volume.
void VideoController::SetDirectAudioVolume(std::uint16_t track, float volume) {
    if (player)
        player->SetDirectAudioVolume(track, volume);
}

bool VideoController::IsPrepared() const { return player && player->isPrepared(); }

bool VideoController::isPlaying() const { return player && player->isPlaying(); }

bool VideoController::playOnAwake() const { return player && player->playOnAwake; }

void VideoController::SetPlayOnAwake(bool value) {
    if (player)
        player->playOnAwake = value;
}

VideoPlayer::AudioOutputMode VideoController::audioOutputMode() const {
    return player ? player->audioOutputMode : VideoPlayer::AudioOutputMode::None;
}

void VideoController::SetAudioOutputMode(VideoPlayer::AudioOutputMode value) {
    if (player)
        player->audioOutputMode = value;
}

// Without a player the speed reads 0, not the normal 1.
float VideoController::playbackSpeed() const { return player ? player->playbackSpeed() : 0.0f; }

void VideoController::SetPlaybackSpeed(float value) {
    if (player)
        player->SetPlaybackSpeed(value);
}

bool VideoController::isLooping() const { return player && player->isLooping; }

void VideoController::SetLooping(bool value) {
    if (player)
        player->isLooping = value;
}

double VideoController::time() const { return player ? player->time() : 0.0; }

double VideoController::length() const { return player ? player->length() : 0.0; }
