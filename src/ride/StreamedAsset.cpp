#include "ride/StreamedAsset.h"

#include "loading/ResourcesLoader.h"
#include "platform/assets/BundleName.h"
#include "platform/log/Log.h"

bool IsBuiltinResource(const std::string& assetPath) { return !assetPath.starts_with("Assets/"); }

template<LoadableAsset T> void StreamedAsset<T>::Load(Completion completion) {
    Unload();
    state->enabled = true;
    const std::uint64_t want = ++state->want;
    ResourcesLoader* loader = ResourcesLoader::Instance();
    const std::string bundle = BundleName::Normalise(assetBundleName);
    if (!loader || !BundleName::Validate(bundle)) {
        if (loader)
            Log::Warn("streamed asset {}: the bundle name is unusable", assetPath);
        completion(nullptr);
        return;
    }
    LoadTaskHandle task = loader->LoadAsset<T>(
        bundle, assetPath,
        [life = std::weak_ptr<State>(state), want, completion = std::move(completion)](std::shared_ptr<const T> asset,
                                                                                       LoadTaskHandle) {
            std::shared_ptr<State> live = life.lock();
            if (live && live->enabled && live->want == want)
                completion(std::move(asset));
        },
        false);
    // Without a manifest the answer came at once and there is nothing to hold.
    if (state->want == want && state->enabled)
        state->task = std::move(task);
    else
        ResourcesLoader::UnloadAsset(task);
}

template<LoadableAsset T> void StreamedAsset<T>::Unload() {
    state->enabled = false;
    ResourcesLoader::UnloadAsset(state->task);
    state->task.reset();
}

template class StreamedAsset<MaterialAsset>;
template class StreamedAsset<RecordAsset>;
