#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "platform/audio/VideoSource.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"

// Plays the video behind a URL on its object: prepare, play, pause, stop, seek and playback
// rate, with the notices of a real player. Nothing is decoded; preparing asks the installed
// VideoSource for the length and frame rate, and the position advances in Update with the
// engine's unscaled clock times the playback rate. Every notice is raised from Update.
class VideoPlayer final : public Component {
public:
    enum class AudioOutputMode { None, Direct };

    const std::string& url() const { return videoUrl; }
    void SetUrl(std::string value); // A new URL stops the player and forgets the old video.

    bool playOnAwake = true;
    bool isLooping = false;
    AudioOutputMode audioOutputMode = AudioOutputMode::Direct;

    float playbackSpeed() const { return speed; }
    void SetPlaybackSpeed(float value); // not below 0

    // Opens the video; prepareCompleted or errorReceived follows in a later frame.
    void Prepare();
    // Plays, preparing first when needed; a video that reached its end starts again.
    void Play();
    void Pause();
    // Back to the start, unprepared.
    void Stop();

    bool isPrepared() const { return state != State::Idle && state != State::Preparing; }
    bool isPlaying() const { return state == State::Playing; }
    bool isPaused() const { return state == State::Paused; }

    double time() const; // seconds
    // Seeks; before the video is prepared the position is applied once it is.
    void SetTime(double seconds);
    double length() const { return isPrepared() ? info.length : 0; } // seconds
    double frameRate() const { return isPrepared() ? info.frameRate : 0; }
    std::int64_t frame() const;
    std::uint64_t frameCount() const;

    void SetDirectAudioMute(std::uint16_t track, bool mute);
    bool GetDirectAudioMute(std::uint16_t track) const;
    void SetDirectAudioVolume(std::uint16_t track, float volume); // clamped to 0..1
    float GetDirectAudioVolume(std::uint16_t track) const;

    Event<> prepareCompleted;
    Event<> started;
    Event<> seekCompleted;
    Event<> loopPointReached; // the end of the video, looping or not
    Event<const std::string&> errorReceived;
    // Raised when the player jumps to catch up with its clock, with the seconds jumped; this
    // player's clock is the engine's, so it never drifts and these two stay quiet.
    Event<double> clockResyncOccurred;
    Event<> frameDropped;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    enum class State { Idle, Preparing, Prepared, Playing, Paused, Ended };
    struct AudioTrack {
        bool mute = false;
        float volume = 1.0f;
    };

    void finishPrepare();
    void beginPlaying();
    void advance();

    std::string videoUrl;
    float speed = 1.0f;
    State state = State::Idle;
    bool isPlayWanted = false; // Play was asked for before the video was prepared.
    std::optional<AsyncOperation<Result<VideoInfo>>> opening;
    VideoInfo info;
    double positionTicks = 0; // engine ticks of video time
    std::optional<double> pendingSeconds;
    std::int64_t lastTicks = 0;
    bool isStartedDue = false;
    bool isSeekDue = false;
    std::map<std::uint16_t, AudioTrack> audioTracks;
};
