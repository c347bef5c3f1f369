/*
 * Builds the world the figure and streaming tests run in: a temporary data folder with copied
 * assets, the shipped configuration, and a real loader serving bundles packed from that folder.
 * Files have to be copied or added before Pack, which bundles what is there at that moment. The
 * remaining helpers step the engine until a load answers, or read use counts from the running
 * loader.
 */
#include "FigureTest.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "base/RestartNotice.h"
#include "bundler/Bundler.h"
#include "loading/ResourceManager.h"
#include "platform/store/DataFolder.h"
#include "ride/RoleResource.h"
#include "ride/ShippedConfiguration.h"
#include "server/ConfigTestSupport.h"

using namespace std::chrono_literals;

// assets is built from data, which works because the header declares data first.
FigureTest::FigureTest() : assets(data / "assets") {
    DataFolder::Set(data.Path());
    std::filesystem::create_directories(assets);
    std::filesystem::copy(std::filesystem::path(CYCLEGAME_ASSETS_DIR) / "Avatar", assets / "Avatar",
                          std::filesystem::copy_options::recursive);
    StoreShippedConfiguration();
    RoleResource::Initialize();
}

FigureTest::~FigureTest() {
    // The notice and one more frame run while the temporary folder still exists, since members are
    // destroyed after this body.
    RestartNotice().Raise();
    Step();
}

void FigureTest::CopyAssets(const std::string& folder) const {
    std::filesystem::create_directories((assets / folder).parent_path());
    // Only the parent is created beforehand; the recursive copy makes the folder itself. Without
    // an overwrite option, a file already at the target makes the copy throw.
    std::filesystem::copy(std::filesystem::path(CYCLEGAME_ASSETS_DIR) / folder, assets / folder,
                          std::filesystem::copy_options::recursive);
}

void FigureTest::AddAsset(const std::string& path, const std::string& text) const {
    std::filesystem::create_directories((assets / path).parent_path());
    std::ofstream(assets / path) << text;
}

ResourcesLoader& FigureTest::Pack() {
    Result<BundlerReport> packed = Bundler::Run({assets, ResourceManager::AssetPath()});
    // This check does not stop the test, so the loader is started and returned even when packing
    // failed.
    EXPECT_TRUE(packed) << (packed ? "" : packed.error().message);
    ResourcesLoader& loader = ResourcesLoader::Initialize();
    loader.SetSpeed(ResourcesLoader::MAX_SPEED);
    EXPECT_TRUE(loader.HasManifest());
    return loader;
}

void FigureTest::AddEquipment(const std::string& recordsJson) const {
    // The table starts again from the fixture on each call, so records from an earlier call are
    // not carried over. recordsJson has to be an array, even for a single record.
    nlohmann::json table = nlohmann::json::parse(ReadConfigFixture("equipment.json"));
    for (const nlohmann::json& record : nlohmann::json::parse(recordsJson))
        table["equipments"].push_back(record);
    ConfigManager::Instance()->StoreTable(3, Envelope(WithRoot(table.dump(), "http://127.0.0.1:9")));
}

std::shared_ptr<const ViewTemplateAsset> FigureTest::Skeleton(const char* key) {
    ResourcesLoader* loader = ResourcesLoader::Instance();
    if (!loader || !loader->HasManifest())
        return nullptr;
    std::shared_ptr<const ViewTemplateAsset> skeleton;
    // Kept apart from the pointer so that a null answer ends the wait at once instead of using up
    // the two seconds.
    bool isAnswered = false;
    loader->LoadAsset<ViewTemplateAsset>(
        key, RoleSkin::SkeletonPath(key),
        [&](std::shared_ptr<const ViewTemplateAsset> asset, LoadTaskHandle) {
            skeleton = std::move(asset);
            isAnswered = true;
        },
        true);
    EXPECT_TRUE(StepUntil([&] { return isAnswered; }, 2s));
    return skeleton;
}

RoleSkin& FigureTest::MakeFigure(const std::string& name, RoleSkin::AnimationType type) {
    RoleSkin& skin = AddObjectWith<RoleSkin>(name);
    skin.SetType(type);
    skin.bone_male = Skeleton(RoleSkin::SKELETON_MALE);
    skin.bone_female = Skeleton(RoleSkin::SKELETON_FEMALE);
    return skin;
}

int FigureTest::UseCount(const std::string& bundle) const {
    ResourcesLoader* loader = ResourcesLoader::Instance();
    const AssetReference* entry = loader ? loader->Bundles().usingResource.Find(bundle) : nullptr;
    return entry ? entry->count : 0;
}

int FigureTest::AvatarBundlesInUse() const {
    ResourcesLoader* loader = ResourcesLoader::Instance();
    int count = 0;
    if (loader)
        loader->Bundles().usingResource.ForEach([&](AssetReference& entry) {
            // Counts bundles, not uses: one with three uses adds 1, and an entry whose count fell
            // to 0 adds nothing.
            count += entry.assetBundleName.starts_with("avatar/") && entry.count > 0 ? 1 : 0;
        });
    return count;
}
