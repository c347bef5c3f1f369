#pragma once

#include <memory>

#include "platform/core/Component.h"
#include "playback/SoundAssets.h"

class AudioClip;
class Task;

// Plays one effect once and then removes its object. Made by SoundManager as a child of its
// object; it gives the clip's handle back when it is destroyed.
class SoundPlayer final : public Component {
public:
    // The handle may be none for clips the sound service keeps for the whole run.
    void Play(std::shared_ptr<const AudioClip> clip, SoundHandle handle);

    const std::shared_ptr<const AudioClip>& clip() const { return playedClip; }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    Task run();

    std::shared_ptr<const AudioClip> playedClip;
    SoundHandle task;
};
