#pragma once

#include <cstdint>
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Event.h"

class AudioClip;

// Plays one clip on its object: volume, looping, mute, play, pause, stop and the play
// position. There is no sound output; the position advances with the engine's unscaled
// clock in Update, as a device's audio would keep playing while game time is scaled.
class AudioSource final : public Component {
public:
    void SetClip(std::shared_ptr<const AudioClip> value); // Stops a clip that was playing.
    const std::shared_ptr<const AudioClip>& clip() const { return playedClip; }

    float volume() const { return level; }
    void SetVolume(float value); // clamped to 0..1
    bool loop = false;
    bool mute = false;

    // From the start, or from the paused position.
    void Play();
    void Pause();
    void UnPause();
    // Back to the start; no end notice.
    void Stop();

    bool isPlaying() const { return state == State::Playing; }
    bool isPaused() const { return state == State::Paused; }
    double time() const;          // seconds into the clip
    void SetTime(double seconds); // clamped to the clip

    // Raised when a clip that does not loop has played to its end.
    Event<> OnEnd;

protected:
    void Update() override;
    void OnDisable() override;

private:
    enum class State { Stopped, Playing, Paused };

    std::int64_t LengthTicks() const;

    std::shared_ptr<const AudioClip> playedClip;
    float level = 1.0f;
    State state = State::Stopped;
    std::int64_t positionTicks = 0; // engine ticks into the clip
    std::int64_t lastTicks = 0;     // unscaled engine ticks of the last advance
};
