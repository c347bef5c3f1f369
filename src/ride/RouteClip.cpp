#include "ride/RouteClip.h"

#include "loading/LoadedAssets.h"
#include "platform/anim/PathClip.h"
#include "platform/log/Log.h"
#include "ride/RideScene.h"
#include "server/PathConfig.h"

namespace RouteClip {

std::shared_ptr<const PathClip> Of(const Configs::PathConfig& route) {
    const Configs::ClipAsset& asset = route.Clip();
    if (!asset)
        return nullptr;
    // The route's data key names its clip asset; a key that is no plain name names none.
    if (!RideScene::IsSafeSceneName(route.pathData)) {
        Log::Error("route {}: its data key is no asset name; the ride has no path", route.pathId);
        return nullptr;
    }
    Result<std::shared_ptr<const PathClip>> clip = PathClip::Parse(asset->Text(), asset->path);
    if (!clip) {
        Log::Error("route {}: {}", route.pathId, clip.error().message);
        return nullptr;
    }
    return *clip;
}

} // namespace RouteClip
