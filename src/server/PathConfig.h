#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/ConfigJson.h"
#include "server/ConfigAssets.h"

namespace Configs {

class CourseDataConfig;

// A route, row of table 1: its length, its ride scene, and the assets named after pathData
// (two minimaps, the camera clip, the trackers for both directions). Owned by the store.
class PathConfig {
public:
    std::int64_t pathId = 0;
    std::string pathData; // the course data's id, and the name of the route's assets
    std::string pathName;
    float distance = 0; // metres
    std::int32_t difficulty = 0;
    std::string scene;

    // Store: loaded by Load.
    Picture icon;
    Picture iconEx;
    ClipAsset clip;
    TemplateAsset tracker;
    TemplateAsset trackerR;
    std::vector<LoadHandle> texTasks;
    std::vector<LoadHandle> objTasks;

    static constexpr const char* DEFAULT_SCENE = "Bicycle";

    std::int64_t ID() const { return pathId; }
    const std::string& Data() const { return pathData; }
    const std::string& Name() const { return pathName; }
    float Distance() const { return distance; }
    std::int32_t Difficulty() const { return difficulty; }
    const std::string& Scene() const;
    const Picture& MiniMap() const { return icon; }
    const Picture& MiniMapEx() const { return iconEx; }
    const ClipAsset& Clip() const { return clip; }
    const TemplateAsset& Tracker() const { return tracker; }
    const TemplateAsset& TrackerR() const { return trackerR; }
    // The step script whose courseId is pathData, or null.
    CourseDataConfig* Step() const;

    // Five loads; onReady after the fifth completion.
    void Load(ConfigAssets& assets, std::function<void()> onReady);
    // Returns the two pictures; the clip and trackers stay.
    void Unload();
    // The two pictures again; onReady after the second completion.
    void Reload(ConfigAssets& assets, std::function<void()> onReady);

    CONFIG_FIELDS(PathConfig, pathId, pathData, pathName, distance, difficulty, scene)

private:
    void loadPictures(ConfigAssets& assets, const std::function<void()>& countDown);

    RecordLife life;
    // Step's answer, kept while the course data table has this version.
    mutable CourseDataConfig* steps = nullptr;
    mutable std::optional<std::uint64_t> stepsVersion;
};

} // namespace Configs
