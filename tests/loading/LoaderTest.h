#pragma once

#include "loading/BundleFolder.h"
#include "loading/ResourcesLoader.h"
#include "support/EngineTest.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

// A data folder in a temporary folder with a bundle folder "AssetBundles" in it, and a restart
// at the end so that no service outlives the test.
class LoaderTest : public EngineTest {
protected:
    static constexpr const char* ICONS = "textures/configs/icons";
    static constexpr const char* MANHEAD = "Assets/Textures/Configs/Icons/manhead.png";
    static constexpr const char* WOMANHEAD = "Assets/Textures/Configs/Icons/womanhead.png";

    LoaderTest();
    ~LoaderTest() override;

    // Writes the manifest of the bundles added so far and makes the loader, which reads it.
    ResourcesLoader& StartLoader();
    // The entry of the bundle in service, or null.
    const AssetReference* InService(const std::string& name) const;

    TempDir data;
    BundleFolder bundles;
    LogCapture log;
};
