/*
 * Sets up and tears down the loader fixture: the data folder must point at the temporary one
 * before a loader is made, and the restart raised at the end needs one engine step.
 */
#include "loading/LoaderTest.h"

#include "base/RestartNotice.h"
#include "platform/store/DataFolder.h"

LoaderTest::LoaderTest() : bundles(data / "AssetBundles") { DataFolder::Set(data.Path()); }

LoaderTest::~LoaderTest() {
    RestartNotice().Raise();
    Step();
}

ResourcesLoader& LoaderTest::StartLoader() {
    bundles.WriteManifest();
    ResourcesLoader& loader = ResourcesLoader::Initialize();
    EXPECT_TRUE(loader.HasManifest());
    return loader;
}

const AssetReference* LoaderTest::InService(const std::string& name) const {
    ResourcesLoader* loader = ResourcesLoader::Instance();
    return loader ? loader->Bundles().usingResource.Find(name) : nullptr;
}
