#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "base/GameType.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "playback/SoundAssets.h"

class AudioClip;
class AudioSource;
class Task;

// Plays one music track: waits its delay, fades in to the music volume and follows it, fades
// out before the track's end and raises onEnd, or fades out without notice when stopped.
// Made by SoundManager as a child of its object; it gives the clip's handle back when destroyed.
// Steps run once a frame, at its end, on the engine's unscaled clock.
class MusicPlayer final : public Component {
public:
    using EndCallback = std::function<void(GameType type, float delay)>;

    // Raised when the track has faded out by itself, with its game type and the seconds to wait
    // before the next track: 0, except after a track too short to play, so that a group of such
    // tracks does not start one every frame.
    Event<GameType, float> onEnd;

    // Sets the player up; it starts when it starts running (the next frame).
    void Play(std::shared_ptr<const AudioClip> clip, SoundHandle handle, float fade, GameType type, float delay,
              EndCallback endCallback);
    // Fades out over fade seconds and removes the player, without an end notice.
    void Stop(float fade);

    // Whether the start goes to the trace: the first track of a request does, the tracks that
    // follow it by themselves do not.
    bool isAnnounced = true;

    const std::shared_ptr<const AudioClip>& clip() const { return playedClip; }
    GameType type() const { return gameType; }
    float fade() const { return fadeSeconds; }
    // The source's volume; 0 before the track starts.
    float Volume() const;
    bool IsMuted() const;
    bool IsStopping() const { return isStopping; }

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    Task run();
    Task fadeOut();
    // Seconds of unscaled engine time since the previous step.
    float nextStep();
    void lower(float dt);
    void finish();
    void applyMute();
    void onPause(bool isPaused);
    void onFocus(bool hasFocus);

    std::shared_ptr<const AudioClip> playedClip;
    SoundHandle task;
    float fadeSeconds = 0;
    float delaySeconds = 0;
    GameType gameType = GameType::Unknown;
    Ref<AudioSource> source;
    std::int64_t lastTicks = 0;
    std::int64_t startTicks = 0;
    bool isStopping = false;
    bool isPaused = false;
    bool isUnfocused = false;
    SubscriptionSet subscriptions;
    Subscription endHook;
};
