/*
 * Checks how the configuration store obtains, releases and reloads pictures, clips and trackers
 * from asset bundles. The fixture fills small bundles, starts the loader, and then sets up the
 * resource facade and the store on top of it. Each test stores a table, steps the loader until the
 * loads have answered, and looks at what the entries hold. Pictures have different sizes, so a
 * width tells which file was taken.
 */
#include <gtest/gtest.h>

#include "loading/LoaderTest.h"
#include "loading/ResourceManager.h"
#include "server/ConfigManager.h"
#include "server/ConfigTestSupport.h"

namespace {

using namespace Configs;

// The store's pictures and route assets taken from real bundles through the resource facade.
class ConfigBundleAssetsTest : public LoaderTest {
protected:
    // The path's pathData, "Route_Lake", is the file name shared by its pictures, clip and tracker
    // below. Unit 3 matches the icon kecheng_3.
    static constexpr const char* ROUTE = R"({"pathLines": [{"pathId": 101, "pathData": "Route_Lake", "distance": 3200}],
                                             "units": [{"unitId": 3, "courseId": "2001", "gameType": 2}]})";

    ConfigBundleAssetsTest() {
        // The two minimaps share a file name but are 4 and 8 pixels wide, so a mix-up between
        // their bundles shows in the width.
        bundles.Add("textures/configs/minimaps",
                    {{"Assets/Textures/Configs/Minimaps/Route_Lake.png", AssetType::Sprite, PngBytes(4, 4)}});
        bundles.Add("textures/configs/minimapsex",
                    {{"Assets/Textures/Configs/MinimapsEx/Route_Lake.png", AssetType::Sprite, PngBytes(8, 4)}});
        bundles.Add("gamepath/clips",
                    {{"Assets/GamePath/Clips/Route_Lake.fbx", AssetType::AnimationClip, TextBytes("camera")}});
        bundles.Add("gamepath/effects", {{"Assets/GamePath/Effects/Route_Lake.prefab", AssetType::ViewTemplate,
                                          TextBytes(R"({"name": "Route_Lake"})")}});
        bundles.Add("textures/configs/icons",
                    {{"Assets/Textures/Configs/Icons/kecheng_3.png", AssetType::Sprite, PngBytes(2, 2)},
                     {WOMANHEAD, AssetType::Sprite, PngBytes(2, 2)}});
        bundles.Add("textures/configs/city",
                    {{"Assets/Textures/Configs/City/city_0.png", AssetType::Sprite, PngBytes(2, 2)},
                     {"Assets/Textures/Configs/City/city_310000.png", AssetType::Sprite, PngBytes(3, 3)}});
        StartLoader();
        ResourceManager::Initialize();
        store = &ConfigManager::Initialize();
    }

    ConfigManager* store = nullptr;
};

TEST_F(ConfigBundleAssetsTest, RoutesTakeTheirAssetsFromTheBundlesAndMissOnlyWhatIsMissing) {
    store->StoreTable(1, Envelope(ROUTE));
    // The count is read before any stepping, while neither entry is in yet. Read later, it could
    // already include them, and the wait would look for two that never come.
    const int expected = store->Count() + 2; // the route and the unit, once their loads answer
    ASSERT_TRUE(StepUntil([&] { return store->Count() == expected; }, std::chrono::seconds(5)));
    const PathConfig* lake = store->getPath(101);
    ASSERT_NE(lake->MiniMap(), nullptr);
    EXPECT_EQ(lake->MiniMap()->texture->width, 4);
    EXPECT_EQ(lake->MiniMapEx()->texture->width, 8);
    ASSERT_NE(lake->Clip(), nullptr);
    EXPECT_EQ(lake->Clip()->Text(), "camera");
    ASSERT_NE(lake->Tracker(), nullptr);
    EXPECT_EQ(lake->TrackerR(), nullptr) << "the bundle has no reverse tracker";
    EXPECT_NE(store->getUnit(3)->MiniMap(), nullptr);
}

TEST_F(ConfigBundleAssetsTest, ReleasingThePicturesAroundARideGivesTheBundlesBackAndReloadingTakesThemAgain) {
    store->StoreTable(1, Envelope(ROUTE));
    Step(5);
    ASSERT_NE(InService("textures/configs/minimaps"), nullptr);
    // Releases the pictures but keeps the clip, so afterwards one bundle must be out of service
    // and the other still in it.
    store->UnloadResource();
    Step(5);
    EXPECT_EQ(InService("textures/configs/minimaps"), nullptr) << "nothing uses the minimaps any more";
    EXPECT_NE(InService("gamepath/clips"), nullptr) << "the clip stays for the ride";
    EXPECT_NE(store->getPath(101)->Clip(), nullptr);

    std::pair<int, int> last{-1, -1};
    // The callback reports the total first and then how many are finished; the reload is complete
    // when both are 2.
    store->ReloadResource([&](int total, int count) { last = {total, count}; });
    ASSERT_TRUE(StepUntil([&] { return last.first == last.second; }, std::chrono::seconds(5)));
    EXPECT_EQ(last, std::make_pair(2, 2)) << "one route and one unit";
    EXPECT_NE(store->getPath(101)->MiniMap(), nullptr);
    EXPECT_NE(InService("textures/configs/minimaps"), nullptr);
}

TEST_F(ConfigBundleAssetsTest, CitiesFallBackToTheDefaultPictureAndPilotsToTheBuiltInHead) {
    std::shared_ptr<const Sprite> head; // start-up preloads the built-in heads and keeps them
    LoadTaskHandle preloaded = ResourceManager::Instance()->LoadIcon(
        "womanhead", [&](std::shared_ptr<const Sprite> sprite, LoadTaskHandle) { head = std::move(sprite); });
    ASSERT_TRUE(StepUntil([&] { return head != nullptr; }, std::chrono::seconds(2)));
    // Only 310000 has a picture of its own, 3 pixels wide. City 110000 has none in the bundle, so
    // it must show city_0, which is 2 wide.
    store->StoreTable(4, Envelope(R"([{"cityId": 110000, "name": "北京"}, {"cityId": 310000, "name": "上海"}])"));
    store->StoreTable(11, Envelope(R"([{"pilotId": 3004, "headIcon": "", "sex": "女"}])"));
    Step(5);
    ASSERT_NE(store->getCityConfig(110000)->Sprite(), nullptr);
    EXPECT_EQ(store->getCityConfig(110000)->Sprite()->texture->width, 2) << "city_0";
    EXPECT_EQ(store->getCityConfig(310000)->Sprite()->texture->width, 3) << "its own picture";
    ASSERT_NE(store->GetPilot(3004)->Sprite(), nullptr);
    // Compares pointers, not pixels: the pilot must share the sprite loaded above and not hold a
    // second copy.
    EXPECT_EQ(store->GetPilot(3004)->Sprite(), head);
    // The handle is given back only after the comparison, so the head stays loaded while the pilot
    // is looking for it.
    ResourcesLoader::UnloadAsset(preloaded);
}

} // namespace
