#pragma once

#include <cstdint>
#include <string>

#include "platform/audio/VideoPlayer.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"

// The wrapper every video of the game goes through, on the object of an engine video player:
// it points the player at a course video by file name, remembers whether the game wants the
// video running, pauses and resumes it around application pause, focus loss and audio
// interruptions, corrects drift against the ride clock, and relays the player's notices with a
// log line each. Without a player on its object every operation does nothing.
class VideoController final : public Component {
public:
    static constexpr double MAX_DRIFT = 5.0; // seconds; exactly 5 is no drift

    // What a player opens for a course video's file name: ResourceManager::LoadMovie (the local
    // copy when there is one, else the resource server's URL); without the facade, the name.
    static std::string MovieAddress(const std::string& fileName);

    // The course video's file name; may be set before the component starts.
    std::string file;

    // The source becomes the located file, with the video sound at SoundManager::VideoVolume.
    void SetUrl(const std::string& value);
    std::string Url() const; // the player's URL

    void Prepare();
    void Play();
    void Play(double seconds); // from max(0, seconds)
    void Pause();
    void Stop();
    // Seeks to the position the ride expects when the video is off by more than MAX_DRIFT.
    void CheckTime(double seconds);

    void SetDirectAudioMute(std::uint16_t track, bool mute);
    void SetDirectAudioVolume(std::uint16_t track, float volume);

    bool IsPrepared() const;
    bool isPlaying() const;
    bool playing() const { return isWanted; } // whether the game wants the video running
    bool playOnAwake() const;
    void SetPlayOnAwake(bool value);
    VideoPlayer::AudioOutputMode audioOutputMode() const;
    void SetAudioOutputMode(VideoPlayer::AudioOutputMode value);
    float playbackSpeed() const;
    void SetPlaybackSpeed(float value);
    bool isLooping() const;
    void SetLooping(bool value);
    double time() const;   // seconds, 0 without a player
    double length() const; // seconds, 0 without a player

    Event<> prepareCompleted;
    Event<double> clockResyncOccurred;
    Event<> seekCompleted;
    Event<> frameDropped;
    Event<const std::string&> errorReceived;
    Event<> started;
    Event<> loopPointReached;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void SyncPlayer(bool active);
    void onAudioInterruption(const std::string& notice);
    void onApplicationPause(bool isPaused);
    void onApplicationFocus(bool hasFocus);
    // "{frame}, {frameCount}, {frameRate}, {time}/{length}" of the player now.
    std::string position() const;
    void relay(const char* name, const Event<>& event);

    Ref<VideoPlayer> player;
    bool isWanted = false;
    SubscriptionSet subscriptions;
};
