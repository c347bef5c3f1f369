#pragma once

#include <string>
#include <string_view>

#include "platform/core/Result.h"

namespace Configs {
class GameConfig;
}

// The scenes of one ride and the bundles they come from: the ride's own scene "Game", and the
// route scene ("Video" for a ride on a course video, else the route's scene name followed by
// the quality suffix) with its lightmap record. The route's scene name comes from the server's
// configuration, so it is checked before it becomes a scene, bundle or asset name.
struct RideScene {
    static constexpr const char* GAME_SCENE = "Game";
    static constexpr const char* VIDEO_SCENE = "Video";
    static constexpr const char* HOME_SCENE = "Home";
    static constexpr const char* HOME_LIGHTMAP = "V2/Home";
    static constexpr const char* PROFILE_BUNDLE = "Scenes/Profiles";
    static constexpr std::size_t MAX_SCENE_NAME = 64;

    bool isVideo = false;
    std::string scene;  // the route's scene name, checked; empty for a video ride
    std::string suffix; // the quality suffix: "" or " Low"

    // A video ride, or the route of the game with a usable scene name and suffix.
    static Result<RideScene> Of(const Configs::GameConfig& game, const std::string& quality);
    // One name of letters, digits, "_" and "-", starting with a letter or digit, at most
    // MAX_SCENE_NAME bytes: nothing that could leave the scenes' folder or bundle names.
    static bool IsSafeSceneName(std::string_view name);
    static bool IsKnownSuffix(std::string_view suffix);

    // The route scene as the engine loads it.
    std::string Name() const;
    std::string SceneBundle() const;
    std::string ScenePath() const;
    // The lightmap record of the route scene (none for a video ride).
    std::string LightmapBundle() const;
    std::string LightmapPath() const;
    // The post-processing profile of the route (scene name without suffix).
    std::string ProfilePath() const;

    // Bundle and record of a lit scene's lightmaps: "Scenes/" + scene, and its "LightMapAsset.asset".
    static std::string LightmapBundleOf(const std::string& sceneWithSuffix);
    static std::string LightmapPathOf(const std::string& sceneWithSuffix);
    // Bundle and path of a scene file: "Scenes/" + scene + "_scene", "Assets/Scenes/" + scene + ".kelda".
    static std::string SceneBundleOf(const std::string& scenePath);
    static std::string ScenePathOf(const std::string& scenePath);
};
