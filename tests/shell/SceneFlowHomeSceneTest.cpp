/*
 * Checks which bundles and which baked lighting are in force as scenes come and go. The root
 * preloads a scene's bundle before the engine can load the scene, and AssignLightmap then fills
 * the shared LightmapSettings and the index that lit objects report. Answers arrive through
 * callbacks, so the tests step the engine until a flag is set. Unload gives the preloaded assets
 * back.
 */
#include <chrono>

#include "SceneFlowTest.h"
#include "loading/ResourcesLoader.h"
#include "platform/core/GameObject.h"
#include "ride/LightmapInfo.h"
#include "ride/LightmapSettings.h"

namespace {

using namespace std::chrono_literals;

class SceneFlowHomeSceneTest : public SceneFlowTest {
protected:
    // Preloads what the ride of the game needs, in the root's current quality.
    void PreLoadRide(GameType type, std::int64_t gameID) {
        // The preload is done once count has reached total. A failed assertion here leaves only
        // this helper, not the test that called it.
        bool isDone = false;
        root().PreLoad(type, gameID, [&](int total, int count) { isDone = count == total; });
        ASSERT_TRUE(StepUntil([&] { return isDone; }, 10s));
    }
    // Null means either that no object has this path or that the object carries no LightmapInfo.
    LightmapInfo* Lit(const std::string& path) {
        GameObject* object = GameObject::Find(path);
        return object ? object->GetComponent<LightmapInfo>() : nullptr;
    }
};

TEST_F(SceneFlowHomeSceneTest, TheHomeSceneComesFromItsBundleWithItsLightingInEitherQuality) {
    for (const char* quality : {UIViewRoot::LOW_QUALITY, ""}) {
        SCOPED_TRACE(quality);
        root().SetQuality(quality);
        EnterHome();
        ASSERT_NE(GameObject::Find("HomeWorld/HomeRole"), nullptr);
        ASSERT_NE(GameObject::Find("Main Camera"), nullptr);
        EXPECT_TRUE(GameObject::Find("Main Camera")->CompareTag("MainCamera"));
        LightmapInfo* ground = Lit("HomeWorld/Ground");
        ASSERT_NE(ground, nullptr);
        EXPECT_EQ(ground->AppliedIndex(), 0);
        EXPECT_EQ(Lit("HomeWorld/Garage")->lightmapScale, (Vector2{0.5f, 0.5f}));

        const std::vector<LightmapData>& maps = LightmapSettings::Lightmaps();
        ASSERT_EQ(maps.size(), 1u);
        ASSERT_NE(maps[0].lightmapColor, nullptr);
        ASSERT_NE(maps[0].lightmapDir, nullptr);
        EXPECT_EQ(maps[0].lightmapColor->width, 4);
        EXPECT_EQ(LightmapSettings::Mode(), LightmapsMode::CombinedDirectional);
        EXPECT_EQ(LightmapSettings::LightProbes().size(), 2u);
        EXPECT_TRUE(Traced("screen opened: LobbyUI/HomeUI"));

        // The next pass runs EnterHome again in the other quality, so this pass first unloads the
        // scene and only then gives up the assets it came from.
        bool isUnloaded = false;
        engine().Scenes().UnloadScene("Home").OnCompleted([&](const Result<void>&) { isUnloaded = true; });
        ASSERT_TRUE(StepUntil([&] { return isUnloaded; }, 2s));
        root().Unload();
        root().CloseAllViewExclude("");
        Step();
    }
}

TEST_F(SceneFlowHomeSceneTest, ARouteSceneIsLitByTheLightmapsOfTheQualityItIsShownIn) {
    struct Case {
        const char* quality;
        std::size_t lightmaps;
        LightmapsMode mode;
        int roadIndex;
    };
    // roadIndex has to stay below lightmaps: 1 of 2 in the first row, 0 of 1 in the second. The
    // same road therefore points into a list whose length depends on the quality.
    for (const Case& c : {Case{"", 2, LightmapsMode::CombinedDirectional, 1},
                          Case{UIViewRoot::LOW_QUALITY, 1, LightmapsMode::NonDirectional, 0}}) {
        SCOPED_TRACE(c.quality);
        root().SetQuality(c.quality);
        PreLoadRide(GameType::Course, 1001);
        // The scene is loaded under its name with the quality attached, while AssignLightmap below
        // gets the plain name and has to pick the lighting by the root's current quality.
        const std::string scene = std::string("Bicycle") + c.quality;
        bool isLoaded = false;
        engine().Scenes().LoadScene(scene, LoadSceneMode::Additive).OnCompleted([&](const Result<void>& loaded) {
            EXPECT_TRUE(loaded) << loaded.error().message;
            isLoaded = true;
        });
        ASSERT_TRUE(StepUntil([&] { return isLoaded; }, 2s));
        root().AssignLightmap("Bicycle");
        EXPECT_EQ(LightmapSettings::Lightmaps().size(), c.lightmaps);
        EXPECT_EQ(LightmapSettings::Mode(), c.mode);
        ASSERT_NE(Lit("Bicycle/Road"), nullptr);
        EXPECT_EQ(Lit("Bicycle/Road")->AppliedIndex(), c.roadIndex);

        // Both passes look the road up as "Bicycle/Road", without the quality, so a scene left
        // loaded here could be found by the next pass.
        engine().Scenes().UnloadScene(scene);
        Step();
        root().Unload();
    }
}

TEST_F(SceneFlowHomeSceneTest, WithoutItsRecordASceneHasNoBakedLighting) {
    EnterHome();
    ASSERT_EQ(Lit("HomeWorld/Ground")->AppliedIndex(), 0);
    // A route whose lighting nothing preloaded, and a name that is no scene name.
    for (const char* scene : {"Bicycle_Forest", "../V2/Home"}) {
        SCOPED_TRACE(scene);
        // Puts the home lighting back, so that the empty list below is the effect of this pass's
        // call and not a leftover of the pass before.
        root().AssignLightmap("V2/Home");
        ASSERT_EQ(LightmapSettings::Lightmaps().size(), 1u);
        root().AssignLightmap(scene);
        EXPECT_TRUE(LightmapSettings::Lightmaps().empty());
        EXPECT_EQ(LightmapSettings::Mode(), LightmapsMode::CombinedDirectional);
        EXPECT_TRUE(LightmapSettings::LightProbes().empty());
        // The ground object is still loaded; -1 says that it no longer points to a lightmap.
        EXPECT_EQ(Lit("HomeWorld/Ground")->AppliedIndex(), -1);
    }
}

TEST_F(SceneFlowHomeSceneTest, ThePreloadCountsEveryAnswerFoundOrNotAndHoldsUntilUnload) {
    std::vector<std::pair<int, int>> reports;
    root().PreLoad(GameType::Unknown, -1, [&](int total, int count) { reports.emplace_back(total, count); });
    ASSERT_TRUE(StepUntil([&] { return !reports.empty() && reports.back().first == reports.back().second; }, 10s));
    // 18 common and 35 lobby templates (most not in the bundles), the home scene and its lighting.
    EXPECT_EQ(reports.back().first, 55);
    // The counts must run 1, 2, 3 up to 55 with one call for each, so a template that is not found
    // is reported just like one that is.
    EXPECT_EQ(reports.size(), 55u);
    for (std::size_t i = 0; i < reports.size(); ++i)
        EXPECT_EQ(reports[i].second, static_cast<int>(i) + 1);
    EXPECT_GT(root().CachedTaskCount(), 0u);
    EXPECT_NE(ResourcesLoader::Instance()->Bundles().usingResource.Find("scenes/v2/home_scene"), nullptr);

    root().Unload();
    EXPECT_EQ(root().CachedTaskCount(), 0u);
    // The task count is zero straight after Unload, but the bundle is given time to leave the
    // table of those in use.
    StepFor(2s);
    EXPECT_EQ(ResourcesLoader::Instance()->Bundles().usingResource.Find("scenes/v2/home_scene"), nullptr);
}

TEST_F(SceneFlowHomeSceneTest, AScenesBundleThatNothingHoldsCannotBeLoaded) {
    // Starts as a success, so the check for a failure passes only if the callback has stored one.
    Result<void> outcome = Ok{};
    bool isAnswered = false;
    engine().Scenes().LoadScene("Home", LoadSceneMode::Additive).OnCompleted([&](const Result<void>& loaded) {
        outcome = loaded;
        isAnswered = true;
    });
    ASSERT_TRUE(StepUntil([&] { return isAnswered; }, 2s));
    ASSERT_FALSE(outcome);
    EXPECT_NE(outcome.error().message.find("scene Home is in no open scene bundle"), std::string::npos);
    EXPECT_FALSE(IsLoaded("Home"));
}

} // namespace
