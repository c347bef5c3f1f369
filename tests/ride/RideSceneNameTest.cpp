/*
 * Checks how a ride's scene name is accepted and turned into bundle and asset paths. One test
 * gives strings to IsSafeSceneName; the others take a game from the shipped tables, pass it to
 * RideScene::Of with a quality suffix and read back the paths or the kind of error. The tables are
 * stored again for each fixture test, so a test may edit a route or a game in place.
 */
#include <gtest/gtest.h>

#include "ride/RideScene.h"
#include "ride/ShippedConfiguration.h"
#include "server/ConfigManager.h"
#include "support/EngineTest.h"

namespace {

TEST(RideSceneNameTest, OnlyPlainNamesPassAsSceneNames) {
    for (const char* name : {"Bicycle", "Bicycle_Forest", "Route-7", "b2", "A"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(RideScene::IsSafeSceneName(name));
    }
    const std::string tooLong(RideScene::MAX_SCENE_NAME + 1, 'a');
    // Hyphens and underscores are fine inside a name but not at its start. Bicycle Low fails
    // because of its space; Of takes the quality suffix as a separate argument. The explicit
    // length 3 keeps the zero byte in the string, which would otherwise end after the a.
    for (const std::string& name : std::vector<std::string>{"", "..", ".", "../Home", "V2/Home", "a/b", "a\\b",
                                                            "Bicycle Low", " Bicycle", "_hidden", "-x", "Bicycle.kelda",
                                                            "Bicycle\n", std::string("a\0b", 3), "路线", tooLong}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(RideScene::IsSafeSceneName(name));
    }
    // The limit itself is still allowed; one character more was refused above.
    EXPECT_TRUE(RideScene::IsSafeSceneName(std::string(RideScene::MAX_SCENE_NAME, 'a')));
}

class RideSceneOfTest : public EngineTest {
protected:
    RideSceneOfTest() { StoreShippedConfiguration(); }
    ~RideSceneOfTest() override { RestartNotice().Raise(); }
    ConfigManager& store() { return *ConfigManager::Instance(); }
};

TEST_F(RideSceneOfTest, NamesTheRouteSceneItsBundlesAndItsLightingInEachQuality) {
    // The suffix brings its own leading space, so Bicycle and " Low" join to Bicycle Low.
    Result<RideScene> low = RideScene::Of(*store().getGame(GameType::Course, 1001), " Low");
    ASSERT_TRUE(low);
    EXPECT_FALSE(low->isVideo);
    EXPECT_EQ(low->Name(), "Bicycle Low");
    EXPECT_EQ(low->SceneBundle(), "Scenes/Bicycle Low_scene");
    EXPECT_EQ(low->ScenePath(), "Assets/Scenes/Bicycle Low.kelda");
    EXPECT_EQ(low->LightmapBundle(), "Scenes/Bicycle Low");
    EXPECT_EQ(low->LightmapPath(), "Assets/Scenes/Bicycle Low/LightMapAsset.asset");
    // The profile path leaves the suffix out, so it does not change with the quality.
    EXPECT_EQ(low->ProfilePath(), "Assets/Scenes/Profiles/Bicycle.asset");

    Result<RideScene> high = RideScene::Of(*store().getGame(GameType::Grade, 1), "");
    ASSERT_TRUE(high);
    EXPECT_EQ(high->Name(), "Bicycle");
    EXPECT_EQ(high->SceneBundle(), "Scenes/Bicycle_scene");
}

TEST_F(RideSceneOfTest, ARideOnACourseVideoUsesTheVideoScene) {
    // The suffix is passed here too but has no effect on a video ride, and the empty lightmap
    // bundle means that there is no lighting to load.
    Result<RideScene> video = RideScene::Of(*store().getGame(GameType::Course, 1002), " Low");
    ASSERT_TRUE(video);
    EXPECT_TRUE(video->isVideo);
    EXPECT_EQ(video->Name(), "Video");
    EXPECT_EQ(video->SceneBundle(), "Scenes/V2/Video_scene");
    EXPECT_EQ(video->ScenePath(), "Assets/Scenes/V2/Video.kelda");
    EXPECT_TRUE(video->LightmapBundle().empty());
}

TEST_F(RideSceneOfTest, RefusesARouteSceneThatIsNoNameARouteThatIsMissingAndAnUnknownSuffix) {
    Configs::GameConfig& course = *store().getGame(GameType::Course, 1001);
    // Route 101 is the one that course 1001 rides. A scene that is no plain name gives BadData,
    // while a route that does not exist gives NotFound further down.
    store().getPath(101)->scene = "../../AssetBundles/android";
    Result<RideScene> bad = RideScene::Of(course, "");
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error().kind, Error::Kind::BadData);

    store().getPath(101)->scene = "Bicycle";
    // The scene name is valid again, so this refusal comes from the suffix alone; the next call
    // differs in nothing else and passes.
    EXPECT_FALSE(RideScene::Of(course, "/../x"));
    EXPECT_TRUE(RideScene::Of(course, ""));

    course.pathId = 999;
    Result<RideScene> missing = RideScene::Of(course, "");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().kind, Error::Kind::NotFound);
}

} // namespace
