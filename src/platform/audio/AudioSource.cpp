/*
 * Simulates playback by counting engine ticks. Play and UnPause note the clock, and each Update
 * adds the ticks passed since then to the position, until the clip's length makes it wrap or stop.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>

#include "platform/audio/AudioClip.h"
#include "platform/core/Engine.h"

void AudioSource::SetClip(std::shared_ptr<const AudioClip> value) {
    if (value == playedClip)
        return;
    Stop();
    playedClip = std::move(value);
}

void AudioSource::SetVolume(float value) { level = std::clamp(value, 0.0f, 1.0f); }

void AudioSource::Play() {
    if (!playedClip)
        return;
    // Only a paused clip keeps its position; Play on a playing one restarts it, and a time set
    // while stopped is lost.
    if (state != State::Paused)
        positionTicks = 0;
    state = State::Playing;
    lastTicks = Engine::Current().UnscaledTicks();
}

void AudioSource::Pause() {
    if (state == State::Playing)
        state = State::Paused;
}

void AudioSource::UnPause() {
    if (state != State::Paused)
        return;
    state = State::Playing;
    // Without this, the time spent paused would be added to the position.
    lastTicks = Engine::Current().UnscaledTicks();
}

void AudioSource::Stop() {
    state = State::Stopped;
    positionTicks = 0;
}

double AudioSource::time() const { return static_cast<double>(positionTicks) / Engine::TICKS_PER_SECOND; }

void AudioSource::SetTime(double seconds) {
    positionTicks = std::clamp(Engine::SecondsToTicks(seconds), std::int64_t{0}, LengthTicks());
}

std::int64_t AudioSource::LengthTicks() const { return playedClip ? Engine::SecondsToTicks(playedClip->length()) : 0; }

void AudioSource::Update() {
    if (state != State::Playing)
        return;
    const std::int64_t now = Engine::Current().UnscaledTicks();
    positionTicks += now - lastTicks;
    lastTicks = now;
    const std::int64_t length = LengthTicks();
    if (positionTicks < length)
        return;
    if (loop && length > 0) {
        // Keeps the overshoot: position 230 in a clip of 100 ticks becomes 30.
        positionTicks %= length;
        return;
    }
    // Stopped before the event, so a handler can call Play without it being undone.
    Stop();
    OnEnd.Raise();
}

void AudioSource::OnDisable() {
    // A disabled source is silent and does not advance; enabling it again does not resume.
    if (state == State::Playing)
        Stop();
}
