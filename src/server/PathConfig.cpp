#include "server/PathConfig.h"

#include "server/ConfigManager.h"

namespace Configs {

const std::string& PathConfig::Scene() const {
    static const std::string fallback = DEFAULT_SCENE;
    return scene.empty() ? fallback : scene;
}

CourseDataConfig* PathConfig::Step() const {
    ConfigManager* store = ConfigManager::Instance();
    if (!store)
        return nullptr;
    // Asked every frame of a ride: the look-up by name runs again only when the table changed.
    const std::uint64_t version = store->DictCourseData().Version();
    if (stepsVersion != version) {
        steps = store->getCourseData(pathData);
        stepsVersion = version;
    }
    return steps;
}

namespace {

// A completion that keeps the loaded asset and its handle, then counts down.
template<typename Asset> auto Into(Asset& field, std::vector<LoadHandle>& handles, std::function<void()> countDown) {
    return [&field, &handles, countDown = std::move(countDown)](Asset asset, LoadHandle handle) {
        field = std::move(asset);
        handles.push_back(std::move(handle));
        countDown();
    };
}

} // namespace

void PathConfig::loadPictures(ConfigAssets& assets, const std::function<void()>& countDown) {
    assets.LoadPicture(PictureKind::Minimap, pathData, life.Guard(Into(icon, texTasks, countDown)));
    assets.LoadPicture(PictureKind::MinimapEx, pathData, life.Guard(Into(iconEx, texTasks, countDown)));
}

void PathConfig::Load(ConfigAssets& assets, std::function<void()> onReady) {
    const std::function<void()> countDown = CountDown(5, std::move(onReady));
    loadPictures(assets, countDown);
    assets.LoadPathClip(pathData, life.Guard(Into(clip, objTasks, countDown)));
    assets.LoadPathTracker(pathData, life.Guard(Into(tracker, objTasks, countDown)));
    assets.LoadPathTracker(pathData + "_R", life.Guard(Into(trackerR, objTasks, countDown)));
}

void PathConfig::Unload() {
    icon.reset();
    iconEx.reset();
    texTasks.clear(); // each handle gives its picture back
}

void PathConfig::Reload(ConfigAssets& assets, std::function<void()> onReady) {
    loadPictures(assets, CountDown(2, std::move(onReady)));
}

} // namespace Configs
