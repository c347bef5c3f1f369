#pragma once

#include "playback/SoundAssets.h"

// The sound service's clips from the asset bundles, through ResourcesLoader. Without a loader
// every load answers at once with none.
class BundleSoundAssets final : public SoundAssets {
public:
    void LoadClip(const std::string& bundle, const std::string& path, ClipLoaded done) override;
    void LoadText(const std::string& bundle, const std::string& path, TextLoaded done) override;
    void Release(const LoadTaskHandle& handle) override;
};
