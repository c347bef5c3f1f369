/*
 * Works out which scene, bundles and assets a ride needs. Of() checks the quality suffix and the
 * route's scene name and returns a filled RideScene or an error; the name methods then only join
 * strings, so they rely on those checks having been made.
 */
#include "ride/RideScene.h"

#include <fmt/format.h>

#include "server/GameConfigs.h"
#include "server/PathConfig.h"

bool RideScene::IsSafeSceneName(std::string_view name) {
    if (name.empty() || name.size() > MAX_SCENE_NAME)
        return false;
    // Plain ASCII ranges keep the test independent of the locale and refuse the bytes of
    // multi-byte characters.
    auto isAlphanumeric = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    };
    if (!isAlphanumeric(name.front()))
        return false;
    for (char c : name)
        if (!isAlphanumeric(c) && c != '_' && c != '-')
            return false;
    return true;
}

// The suffix begins with a space, which IsSafeSceneName() would refuse, so it is checked apart
// from the name.
bool RideScene::IsKnownSuffix(std::string_view suffix) { return suffix.empty() || suffix == " Low"; }

Result<RideScene> RideScene::Of(const Configs::GameConfig& game, const std::string& quality) {
    if (!IsKnownSuffix(quality))
        return Error::BadData(fmt::format("unknown quality suffix \"{}\"", quality));
    RideScene ride;
    ride.suffix = quality;
    // Video rides return before the route is looked up, so they need none, and scene stays empty.
    if (game.VideoGame()) {
        ride.isVideo = true;
        return ride;
    }
    const Configs::PathConfig* path = game.Path();
    if (!path)
        return Error::NotFound(fmt::format("the game has no route {}", game.PathID()));
    if (!IsSafeSceneName(path->Scene()))
        return Error::BadData(
            fmt::format("route {} names the scene \"{}\", which is no scene name", path->pathId, path->Scene()));
    ride.scene = path->Scene();
    return ride;
}

// Scene "Hill" with suffix " Low" gives "Hill Low", and its bundle is "Scenes/Hill Low_scene". A
// video ride's name is "Video", while its bundle and path are built from "V2/Video".
std::string RideScene::Name() const { return isVideo ? VIDEO_SCENE : scene + suffix; }

std::string RideScene::SceneBundle() const { return SceneBundleOf(isVideo ? "V2/Video" : scene + suffix); }

std::string RideScene::ScenePath() const { return ScenePathOf(isVideo ? "V2/Video" : scene + suffix); }

std::string RideScene::LightmapBundle() const { return isVideo ? std::string() : LightmapBundleOf(scene + suffix); }

std::string RideScene::LightmapPath() const { return isVideo ? std::string() : LightmapPathOf(scene + suffix); }

// Leaves out the suffix, so both qualities of a route share one profile.
std::string RideScene::ProfilePath() const { return "Assets/Scenes/Profiles/" + scene + ".asset"; }

std::string RideScene::LightmapBundleOf(const std::string& sceneWithSuffix) { return "Scenes/" + sceneWithSuffix; }

std::string RideScene::LightmapPathOf(const std::string& sceneWithSuffix) {
    return "Assets/Scenes/" + sceneWithSuffix + "/LightMapAsset.asset";
}

std::string RideScene::SceneBundleOf(const std::string& scenePath) { return "Scenes/" + scenePath + "_scene"; }

std::string RideScene::ScenePathOf(const std::string& scenePath) { return "Assets/Scenes/" + scenePath + ".kelda"; }
