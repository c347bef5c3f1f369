#pragma once

#include "loading/LoadedAssets.h"
#include "platform/audio/AudioClip.h"

// Lets the bundle loader hand out sound clips: an AudioClip asset decoded from its bytes and
// named after its file.
template<> struct AssetTraits<AudioClip> {
    static constexpr AssetType TYPE = AssetType::AudioClip;
    static Result<std::shared_ptr<const AudioClip>> Decode(const std::string& path, std::span<const std::byte> bytes) {
        return AudioClip::Decode(AssetStem(path), bytes);
    }
};
