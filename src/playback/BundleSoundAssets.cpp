/*
 * Fetches sound clips and texts from asset bundles by passing each request to ResourcesLoader and
 * turning its answer into the sound service's callback. Clips travel with their load handle, which
 * comes back later through Release(); texts do not.
 */
#include "playback/BundleSoundAssets.h"

#include "loading/ResourcesLoader.h"
#include "playback/AudioClipAsset.h"

void BundleSoundAssets::LoadClip(const std::string& bundle, const std::string& path, ClipLoaded done) {
    ResourcesLoader* loader = ResourcesLoader::Instance();
    if (!loader) {
        done(nullptr, nullptr);
        return;
    }
    // Kept: the holder gives the handle back when it is done with the clip.
    loader->LoadAsset<AudioClip>(
        bundle, path,
        [done = std::move(done)](std::shared_ptr<const AudioClip> clip, LoadTaskHandle handle) {
            done(std::move(clip), std::move(handle));
        },
        false);
}

void BundleSoundAssets::LoadText(const std::string& bundle, const std::string& path, TextLoaded done) {
    ResourcesLoader* loader = ResourcesLoader::Instance();
    if (!loader) {
        done(std::nullopt);
        return;
    }
    loader->LoadAsset<TextAsset>(
        bundle, path,
        [done = std::move(done)](std::shared_ptr<const TextAsset> text, LoadTaskHandle) {
            // The text is copied out, so the receiver needs neither the asset nor its handle. A
            // null asset becomes nullopt, while an empty text still arrives as an empty string.
            done(text ? std::optional<std::string>(text->text) : std::nullopt);
        },
        true);
}

void BundleSoundAssets::Release(const LoadTaskHandle& handle) { ResourcesLoader::UnloadAsset(handle); }
