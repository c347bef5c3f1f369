#pragma once

#include <filesystem>
#include <string>

#include "loading/ResourcesLoader.h"
#include "ride/RoleSkin.h"
#include "support/EngineTest.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

// The game's avatar assets copied into a temporary assets folder (where a test may add files),
// packed by the bundler into the data folder's bundle folder and served by the real loader,
// with the shipped configuration and the figure store. A restart at the end releases it all.
class FigureTest : public EngineTest {
protected:
    FigureTest();
    ~FigureTest() override;

    // Copies a folder of the game's assets ("Scenes/Streamed/Bicycle") into the temporary one.
    void CopyAssets(const std::string& folder) const;
    // Writes a file below the temporary assets folder ("Avatar/prefab/9990.prefab").
    void AddAsset(const std::string& path, const std::string& text) const;
    // Packs the assets folder and starts the loader on it.
    ResourcesLoader& Pack();
    // Adds equipment records (JSON objects of the table) to the shipped ones.
    void AddEquipment(const std::string& recordsJson) const;

    // A skeleton template from the packed bundles, or null.
    std::shared_ptr<const ViewTemplateAsset> Skeleton(const char* key);
    // A figure with both skeleton templates, loaded through the loader; null when they are missing.
    RoleSkin& MakeFigure(const std::string& name, RoleSkin::AnimationType type = RoleSkin::AnimationType::Ride);
    // Use count of a bundle in service, 0 when it is not in service.
    int UseCount(const std::string& bundle) const;
    // Bundles whose name starts with "avatar/" that some task still uses.
    int AvatarBundlesInUse() const;

    TempDir data;
    std::filesystem::path assets;
    LogCapture log;
};
