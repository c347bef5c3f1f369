/*
 * Runs a video's playback as a state machine over a position in engine ticks. Prepare starts an
 * open operation that Update polls; finishPrepare stores the facts and moves to Prepared, and
 * beginPlaying and advance carry the position to the end or around the loop. Requests made too
 * early are remembered in isPlayWanted and pendingSeconds, while isStartedDue and isSeekDue hold
 * notices back until Update.
 */
#include "platform/audio/VideoPlayer.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"

namespace {

constexpr double TICKS = static_cast<double>(Engine::TICKS_PER_SECOND);

} // namespace

void VideoPlayer::SetUrl(std::string value) {
    if (value == videoUrl)
        return;
    Stop();
    videoUrl = std::move(value);
}

void VideoPlayer::SetPlaybackSpeed(float value) { speed = std::max(0.0f, value); }

void VideoPlayer::Prepare() {
    if (state != State::Idle)
        return;
    state = State::Preparing;
    if (videoUrl.empty()) {
        // An operation that has already failed takes the same road as a real one, so errorReceived
        // comes from Update and not from inside this call.
        AsyncOperation<Result<VideoInfo>> failed;
        failed.Complete(Error::NotFound("video player without a URL"));
        opening = failed;
        return;
    }
    opening = VideoSource::Current().Open(videoUrl);
}

void VideoPlayer::Play() {
    if (state == State::Playing)
        return;
    if (!isPrepared()) {
        isPlayWanted = true;
        Prepare();
        return;
    }
    beginPlaying();
}

void VideoPlayer::Pause() {
    isPlayWanted = false;
    if (state == State::Playing)
        state = State::Paused;
}

void VideoPlayer::Stop() {
    state = State::Idle;
    // Dropping the operation means a result that arrives later is not looked at.
    opening.reset();
    positionTicks = 0;
    pendingSeconds.reset();
    isPlayWanted = false;
    isStartedDue = false;
    isSeekDue = false;
}

double VideoPlayer::time() const {
    if (!isPrepared())
        return pendingSeconds.value_or(0);
    return positionTicks / TICKS;
}

void VideoPlayer::SetTime(double seconds) {
    if (!isPrepared()) {
        pendingSeconds = std::max(0.0, seconds);
        return;
    }
    // With a 10 second video, 12 becomes 10 and -1 becomes 0.
    positionTicks = std::clamp(seconds, 0.0, info.length) * TICKS;
    // Leaving Ended matters: beginPlaying would otherwise rewind to 0 and lose the position just
    // set.
    if (state == State::Ended)
        state = State::Paused;
    isSeekDue = true;
}

std::int64_t VideoPlayer::frame() const {
    if (!isPrepared())
        return -1;
    return static_cast<std::int64_t>(std::floor(time() * info.frameRate));
}

std::uint64_t VideoPlayer::frameCount() const {
    if (!isPrepared())
        return 0;
    return static_cast<std::uint64_t>(std::llround(info.length * info.frameRate));
}

void VideoPlayer::SetDirectAudioMute(std::uint16_t track, bool mute) { audioTracks[track].mute = mute; }

bool VideoPlayer::GetDirectAudioMute(std::uint16_t track) const {
    auto found = audioTracks.find(track);
    return found != audioTracks.end() && found->second.mute;
}

void VideoPlayer::SetDirectAudioVolume(std::uint16_t track, float volume) {
    audioTracks[track].volume = std::clamp(volume, 0.0f, 1.0f);
}

float VideoPlayer::GetDirectAudioVolume(std::uint16_t track) const {
    auto found = audioTracks.find(track);
    return found == audioTracks.end() ? 1.0f : found->second.volume;
}

void VideoPlayer::OnEnable() {
    if (playOnAwake && !videoUrl.empty())
        Play();
}

void VideoPlayer::OnDisable() { Stop(); }

void VideoPlayer::Update() {
    if (state == State::Preparing && opening && opening->IsDone())
        finishPrepare();
    if (isSeekDue) {
        // Cleared before raising, so a handler that seeks again gets its own notice in the next
        // Update.
        isSeekDue = false;
        seekCompleted.Raise();
    }
    if (isStartedDue) {
        isStartedDue = false;
        started.Raise();
    }
    if (state == State::Playing)
        advance();
}

void VideoPlayer::finishPrepare() {
    Result<VideoInfo> opened = opening->Value();
    opening.reset();
    if (!opened) {
        state = State::Idle;
        isPlayWanted = false;
        errorReceived.Raise(opened.error().message);
        return;
    }
    info = *opened;
    state = State::Prepared;
    positionTicks = 0;
    if (pendingSeconds) {
        positionTicks = std::clamp(*pendingSeconds, 0.0, info.length) * TICKS;
        pendingSeconds.reset();
        isSeekDue = true;
    }
    prepareCompleted.Raise();
    // The state is read again because a prepareCompleted handler may have stopped the player or
    // started it itself.
    if (isPlayWanted && state == State::Prepared)
        beginPlaying();
}

void VideoPlayer::beginPlaying() {
    if (state == State::Ended)
        positionTicks = 0;
    state = State::Playing;
    isPlayWanted = false;
    isStartedDue = true;
    // Restarts the clock reading, so time spent paused or unprepared is not added to the position.
    lastTicks = Engine::Current().UnscaledTicks();
}

void VideoPlayer::advance() {
    const std::int64_t now = Engine::Current().UnscaledTicks();
    // Half a second of clock time at speed 2 moves the video one second; at speed 0 it stands
    // still while remaining in Playing.
    positionTicks += static_cast<double>(now - lastTicks) * speed;
    lastTicks = now;
    const double lengthTicks = info.length * TICKS;
    if (positionTicks < lengthTicks)
        return;
    // Keeps the overshoot: 10.3 seconds into a 10 second loop continues at 0.3. A video of zero
    // length ends instead, since fmod by 0 has no usable result.
    if (isLooping && lengthTicks > 0)
        positionTicks = std::fmod(positionTicks, lengthTicks);
    else {
        positionTicks = lengthTicks;
        state = State::Ended;
    }
    loopPointReached.Raise();
}
