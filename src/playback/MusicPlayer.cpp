/*
 * Plays one music track on its own game object, from an optional delay through fade-in and
 * fade-out to the object's destruction. Play() only stores the settings; Start() then launches
 * run(), which adds the audio source and steps the volume once a frame. A track ends either by
 * itself, raising onEnd, or through Stop(), which silences that event and fades in a separate
 * coroutine. Both routes share lastTicks for timing and end in finish().
 */
#include "playback/MusicPlayer.h"

#include <algorithm>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Application.h"
#include "platform/core/Awaitables.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Task.h"
#include "platform/log/Log.h"
#include "platform/log/Trace.h"
#include "playback/SoundManager.h"

namespace {

// The music volume in force; silence once the sound service is gone.
float TargetVolume() {
    const SoundManager* manager = SoundManager::Instance();
    return manager ? manager->MusicVolume() : 0.0f;
}

std::string MusicKind(GameType type) { return type == GameType::Unknown ? "home" : ToString(type); }

} // namespace

// Must come before Start(), since run() reads these values. Without a callback no end hook is
// made.
void MusicPlayer::Play(std::shared_ptr<const AudioClip> clip, SoundHandle handle, float fade, GameType type,
                       float delay, EndCallback endCallback) {
    playedClip = std::move(clip);
    task = std::move(handle);
    fadeSeconds = fade;
    gameType = type;
    delaySeconds = delay;
    if (endCallback)
        endHook = onEnd.Subscribe(std::move(endCallback));
}

float MusicPlayer::Volume() const { return source ? source->volume() : 0.0f; }

bool MusicPlayer::IsMuted() const { return isPaused || isUnfocused; }

void MusicPlayer::Awake() {
    subscriptions.Add(SoundManager::onStop.Subscribe([this](float fade) { Stop(fade); }));
    subscriptions.Add(Application::OnPause().Subscribe([this](bool paused) { onPause(paused); }));
    subscriptions.Add(Application::OnFocus().Subscribe([this](bool focused) { onFocus(focused); }));
}

// A Stop() before this point has already asked for destruction, so the track must not begin.
void MusicPlayer::Start() {
    if (!isStopping)
        StartCoroutine(run());
}

Task MusicPlayer::run() {
    if (!playedClip) {
        Object::Destroy(gameObject());
        co_return;
    }
    if (delaySeconds > 0)
        co_await WaitForSecondsRealtime(delaySeconds);

    Log::Info("Music Player Start: {}", playedClip->name());
    if (isAnnounced)
        Trace::Linef("{} music started: {}", MusicKind(gameType), playedClip->name());
    AudioSource& added = gameObject().AddComponent<AudioSource>();
    source = Ref<AudioSource>(&added);
    added.SetClip(playedClip);
    gameObject().SetName(playedClip->name());
    added.SetVolume(0);
    added.loop = false;
    // A pause or loss of focus during the delay found no source to mute, so it is applied now,
    // before Play().
    applyMute();
    added.Play();
    startTicks = lastTicks = Engine::Current().UnscaledTicks();
    if (fadeSeconds <= 0)
        added.SetVolume(TargetVolume());

    // Negative when the fade is longer than the track; the loop is then skipped and the volume
    // never leaves 0.
    const double fadeStart = playedClip->length() - fadeSeconds;
    double played = 0;
    while (played < fadeStart) {
        co_await EndOfFrame();
        const float dt = nextStep();
        played += dt;
        // The source can be destroyed while the coroutine waits, so it is tested after each frame;
        // this exit raises no onEnd.
        if (!source)
            co_return;
        // Fades in, then follows later changes of the music setting at the same rate.
        const float target = TargetVolume();
        const float rate = dt / std::max(1.0f, fadeSeconds);
        const float volume = source->volume();
        if (volume < target)
            source->SetVolume(std::min(target, volume + rate));
        else if (volume > target)
            source->SetVolume(std::max(target, volume - rate));
    }

    Log::Info("Music Player End");
    if (fadeSeconds <= 0 && source)
        source->SetVolume(0);
    while (source && source->volume() > 0) {
        co_await EndOfFrame();
        lower(nextStep());
    }
    // A track too short to fade keeps at least max(fade, 1 s) between the starts of two
    // tracks, so a group of such tracks cannot start a new one every frame.
    const double sinceStart =
        static_cast<double>(Engine::Current().UnscaledTicks() - startTicks) / Engine::TICKS_PER_SECOND;
    // A 0.5 s track with a 2 s fade ends at once and leaves a rest of about 2; a 60 s track leaves
    // 0.
    const float rest = static_cast<float>(std::max(0.0, std::max(1.0, static_cast<double>(fadeSeconds)) - sinceStart));
    Log::Info("Music Player Volume 0 {}", onEnd.ListenerCount());
    onEnd.Raise(gameType, rest);
    Log::Info("Music Player Destroy");
    finish();
}

// Repeating a stop with the same fade changes nothing; another fade restarts the fade-out at the
// new rate from the present volume.
void MusicPlayer::Stop(float fade) {
    if (isStopping && fade == fadeSeconds)
        return;
    Log::Info("Music Player Stop: {}", gameObject().name());
    // A stopped track must not report its end, or the listener would take it for a finished one.
    onEnd.Clear();
    fadeSeconds = fade;
    isStopping = true;
    // Ends run() or an earlier fadeOut(), so that two coroutines never move the volume together.
    StopAllCoroutines();
    if (!source) {
        finish(); // Still waiting its delay: nothing to fade.
        return;
    }
    StartCoroutine(fadeOut());
}

Task MusicPlayer::fadeOut() {
    // Restarts the clock so the first step covers only time since the fade began.
    lastTicks = Engine::Current().UnscaledTicks();
    if (fadeSeconds <= 0 && source)
        source->SetVolume(0);
    while (source && source->volume() > 0) {
        co_await EndOfFrame();
        lower(nextStep());
    }
    finish();
}

float MusicPlayer::nextStep() {
    const std::int64_t now = Engine::Current().UnscaledTicks();
    const float dt = static_cast<float>(static_cast<double>(now - lastTicks) / Engine::TICKS_PER_SECOND);
    lastTicks = now;
    return dt;
}

// The fade time is for full volume: from 0.5 with a 2 s fade, silence takes 1 s. Callers set the
// volume to 0 first when the fade is not positive, which keeps the division from running.
void MusicPlayer::lower(float dt) {
    if (!source)
        return;
    const float volume = source->volume() - dt / fadeSeconds;
    source->SetVolume(volume <= 0 ? 0 : volume);
}

// Several routes can end here, so destruction is requested only once.
void MusicPlayer::finish() {
    if (!gameObject().IsDestroying())
        Object::Destroy(gameObject());
}

void MusicPlayer::applyMute() {
    if (source)
        source->mute = IsMuted();
}

void MusicPlayer::onPause(bool paused) {
    isPaused = paused;
    applyMute();
}

void MusicPlayer::onFocus(bool focused) {
    // Kept apart from isPaused, so regaining focus does not unmute a paused track.
    isUnfocused = !focused;
    applyMute();
}

// Also covers destruction from outside: the callbacks that capture this are dropped and the clip's
// handle is given back.
void MusicPlayer::OnDestroy() {
    Log::Info("MusicPlayer Destroy {}", gameObject().name());
    onEnd.Clear();
    endHook.Release();
    subscriptions.Clear();
    task.Release();
}
