#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "loading/ILoadTask.h"

class AudioClip;

// Where the sound service takes its clips and its music table from: the asset bundles
// (BundleSoundAssets) in the game. Shared by the sound service and the players it makes, since
// a player gives its clip back when it is destroyed, possibly after the service. Main thread only.
class SoundAssets {
public:
    using ClipLoaded = std::function<void(std::shared_ptr<const AudioClip> clip, LoadTaskHandle handle)>;
    using TextLoaded = std::function<void(std::optional<std::string> text)>;

    virtual ~SoundAssets() = default;

    // The callback runs in a later frame (at once when no bundles are installed) with the clip,
    // or none when it is missing, and the handle that keeps it loaded.
    virtual void LoadClip(const std::string& bundle, const std::string& path, ClipLoaded done) = 0;
    // Reads a text asset once; nothing stays loaded. None when it is missing.
    virtual void LoadText(const std::string& bundle, const std::string& path, TextLoaded done) = 0;
    // Takes a handle back; a none handle, or one taken back before, changes nothing.
    virtual void Release(const LoadTaskHandle& handle) = 0;
};

// A clip's load handle together with whoever takes it back.
struct SoundHandle {
    std::shared_ptr<SoundAssets> assets;
    LoadTaskHandle task;

    void Release() {
        if (assets && task)
            assets->Release(task);
        task.reset();
    }
};
