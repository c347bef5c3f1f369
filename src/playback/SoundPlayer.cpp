/*
 * Plays a clip on an audio source added to its own object, then destroys that object once the
 * clip's length has passed. Play only stores the clip and handle, so it must be called before
 * Start launches the coroutine that uses them.
 */
#include "playback/SoundPlayer.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Awaitables.h"
#include "platform/core/GameObject.h"
#include "platform/core/Task.h"
#include "platform/log/Log.h"
#include "playback/SoundManager.h"

void SoundPlayer::Play(std::shared_ptr<const AudioClip> clip, SoundHandle handle) {
    playedClip = std::move(clip);
    task = std::move(handle);
}

void SoundPlayer::Start() { StartCoroutine(run()); }

Task SoundPlayer::run() {
    if (!playedClip) {
        Object::Destroy(gameObject());
        co_return;
    }
    AudioSource& source = gameObject().AddComponent<AudioSource>();
    source.SetClip(playedClip);
    gameObject().SetName(playedClip->name());
    const SoundManager* manager = SoundManager::Instance();
    // Without the sound service the effect runs at volume 0.
    source.SetVolume(manager ? manager->SoundVolume() : 0.0f);
    source.loop = false;
    source.Play();
    // The clip plays on the unscaled clock, so the wait does too.
    co_await WaitForSecondsRealtime(static_cast<float>(playedClip->length()));
    Object::Destroy(gameObject());
}

// The handle is held until here, so it covers the whole playback and is also returned when the
// object is destroyed early.
void SoundPlayer::OnDestroy() {
    Log::Info("SoundPlayer Destroy {}", gameObject().name());
    task.Release();
}
