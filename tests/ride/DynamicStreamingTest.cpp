/*
 * Checks that dynamic objects load their mesh and materials when the observed focus comes near and
 * give them back when it moves away. Tests place the focus or call Apply and Clear directly, step
 * the engine so that loads can answer, then read the object's render components and the bundle's
 * use count. Pack has to come first, since the objects load from the packed bundle and the helpers
 * need a running loader. A count back at zero shows that no load was left unreturned. A separate
 * test at the end covers the text form of an enum.
 */
#include <gtest/gtest.h>

#include "FigureTest.h"
#include "platform/core/Random.h"
#include "platform/core/SceneManager.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Terrain.h"
#include "ride/DynamicLayout.h"
#include "ride/DynamicObject.h"
#include "ride/DynamicSchedule.h"
#include "ride/EnumExtension.h"
#include "ride/StaticObject.h"

namespace {

using namespace std::chrono_literals;

constexpr const char* STREAMED = "scenes/streamed/bicycle";
constexpr const char* FOLDER = "Assets/Scenes/Streamed/Bicycle/";
constexpr float FAR_CLIP = 200;

class DynamicStreamingTest : public FigureTest {
protected:
    // The focus is static state shared by the tests of a process, so it is cleared here and again
    // at the end; a position left behind would stream the next test's scenery. The fixed seed
    // makes the draws from Random repeat from run to run.
    DynamicStreamingTest() {
        CopyAssets("Scenes/Streamed/Bicycle");
        StreamingFocus::Clear();
        Random::Seed(3);
    }
    ~DynamicStreamingTest() override { StreamingFocus::Clear(); }

    // An object at the origin with world extents (6, 3, 8) and a mesh and material from the bundle.
    DynamicObject& Scenery(int instanceId = 0) {
        DynamicObject& object = AddObjectWith<DynamicObject>("scenery");
        object.bounds = {{0, 3, 0}, {6, 3, 8}};
        object.sharedMesh.asset = {};
        object.sharedMesh.asset.assetPath = std::string(FOLDER) + "scenery.asset";
        object.sharedMesh.asset.assetBundleName = STREAMED;
        object.sharedMesh.instanceId = instanceId;
        DynamicBasic::MaterialAsset material;
        material.asset.assetPath = std::string(FOLDER) + "rock.mat";
        material.asset.assetBundleName = STREAMED;
        material.materialName = "rock";
        object.sharedMaterials.push_back(material);
        return object;
    }
    // Null both before a MeshFilter exists and while it holds no mesh, so a wait can poll this
    // from the first frame.
    static const Mesh* ShownMesh(const DynamicObject& object) {
        MeshFilter* filter = object.gameObject().GetComponent<MeshFilter>();
        return filter ? filter->sharedMesh.get() : nullptr;
    }
    static const Material* ShownMaterial(const DynamicObject& object) {
        MeshRenderer* renderer = object.gameObject().GetComponent<MeshRenderer>();
        return renderer && !renderer->sharedMaterials.empty() ? renderer->sharedMaterials[0].get() : nullptr;
    }
    // Loads still waiting plus those ready but not yet handed out. Tests wait for zero before
    // reading a final use count, because a late answer could still change it.
    int Pending() const {
        const TaskReference& tasks = ResourcesLoader::Instance()->Tasks();
        return static_cast<int>(tasks.WaitingCount() + tasks.ReadyCount());
    }
};

TEST_F(DynamicStreamingTest, AnObjectLoadsInsideTheInnerCircleAndIsReleasedOutsideTheOuterOneOnTheGroundPlane) {
    Pack();
    DynamicObject& object = Scenery();
    const float r = 10 * DynamicBasic::RADIUS_FACTOR; // extents (6, 8) on the ground plane
    struct Case {
        const char* what;
        Vector3 focus;
        bool isVisible;
    };
    // The order matters, because each case starts from the visibility the one before left. With r
    // + FAR_CLIP as the base, loading starts within 50 and release comes beyond 100: 99.5 stays
    // visible after 49.5, while 60 stays released after 100.5. The last case has a height of 400
    // but a ground distance of 5, so it must load.
    const Case CASES[] = {
        {"far away", {1000, 0, 0}, false},
        {"just outside the inner circle", {r + FAR_CLIP + 50.5f, 0, 0}, false},
        {"on the inner circle's edge", {0, 0, r + FAR_CLIP + 49.5f}, true},
        {"between the circles it stays", {r + FAR_CLIP + 99.5f, 0, 0}, true},
        {"just outside the outer circle", {r + FAR_CLIP + 100.5f, 0, 0}, false},
        {"between the circles it stays released", {r + FAR_CLIP + 60, 0, 0}, false},
        {"high above but near on the ground", {5, 400, 0}, true},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        StreamingFocus::Set(c.focus, FAR_CLIP);
        StepFor(1100ms); // a test comes at least once a second
        EXPECT_EQ(object.visible, c.isVisible);
    }
    // The last case left the object visible, so its mesh and material must arrive without another
    // focus change.
    ASSERT_TRUE(StepUntil([&] { return ShownMesh(object) && ShownMaterial(object); }, 2s));
    EXPECT_EQ(ShownMesh(object)->name, "rock");
    EXPECT_EQ(ShownMaterial(object)->name, "rock");
}

TEST_F(DynamicStreamingTest, NothingChangesWithoutAnObservedRider) {
    Pack();
    DynamicObject& object = Scenery();
    // No focus was set and the constructor cleared the old one. Three seconds leave room for
    // several visibility tests, so an unchanged object is not just one that had no turn yet.
    StepFor(3s);
    EXPECT_FALSE(object.visible);
    EXPECT_TRUE(object.HasWorldBounds());
}

TEST_F(DynamicStreamingTest, ALoadWantedAgainWhileInFlightIsGivenBackSoNoUseOutlivesTheRelease) {
    Pack();
    DynamicObject& object = Scenery();
    Step();
    object.Apply();
    object.Clear();
    object.Apply(); // wanted again before the first loads answered
    ASSERT_TRUE(StepUntil([&] { return ShownMesh(object) && ShownMaterial(object); }, 2s));
    // Two Apply calls start two rounds of one mesh and one material each. If the round cancelled
    // by Clear kept its uses, the count would be 4 here and would not fall to 0 after the next
    // Clear.
    EXPECT_EQ(UseCount(STREAMED), 2) << "one mesh and one material load, the first ones given back";
    object.Clear();
    Step();
    EXPECT_EQ(UseCount(STREAMED), 0);

    object.Apply();
    object.Clear(); // released while in flight, not wanted again
    Step();
    // The cancelled loads may still answer after the release, so the queue has to drain before the
    // count means anything. The missing renderer shows that a late answer did not dress the object
    // again.
    ASSERT_TRUE(StepUntil([&] { return Pending() == 0; }, 2s));
    EXPECT_EQ(UseCount(STREAMED), 0);
    EXPECT_EQ(object.gameObject().GetComponent<MeshRenderer>(), nullptr);
}

TEST_F(DynamicStreamingTest, AMeshPastTheRecordsListOrAMissingRecordShowsNoMeshButKeepsTheMaterials) {
    Pack();
    struct Case {
        const char* what;
        int instanceId;
        const char* path;
        int logLines;
    };
    // An index past the list is accepted silently, while a missing record logs one line naming the
    // bundle and path.
    const Case CASES[] = {
        {"instance past the list", 7, "scenery.asset", 0},
        {"record missing from the bundle", 0, "nothing.asset", 1},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        // A fresh capture for each case keeps the first case's lines out of the second's count.
        LogCapture lines;
        DynamicObject& object = Scenery(c.instanceId);
        object.sharedMesh.asset.assetPath = std::string(FOLDER) + c.path;
        object.Apply();
        ASSERT_TRUE(StepUntil([&] { return ShownMaterial(object) != nullptr; }, 2s));
        // The material may arrive before the mesh answer, so two more frames give a wrong mesh the
        // chance to show.
        Step(2);
        EXPECT_EQ(ShownMesh(object), nullptr);
        EXPECT_EQ(lines.CountContaining(std::string(STREAMED) + ", " + FOLDER + c.path), c.logLines);
        Object::Destroy(object.gameObject());
        Step();
    }
    EXPECT_EQ(UseCount(STREAMED), 0);
}

TEST_F(DynamicStreamingTest, ARideAlongTheRouteLoadsTheSceneryAheadReleasesWhatIsBehindAndTheUnloadReturnsEveryUse) {
    ResourcesLoader& loader = Pack();
    std::shared_ptr<const RecordAsset> layout;
    LoadTaskHandle held = loader.LoadAsset<RecordAsset>(
        STREAMED, std::string(FOLDER) + "layout.asset",
        [&](std::shared_ptr<const RecordAsset> record, LoadTaskHandle) { layout = std::move(record); }, true);
    ASSERT_TRUE(StepUntil([&] { return layout != nullptr; }, 2s));
    // The builder reads layout by reference, so the record has to be loaded before LoadScene runs
    // it.
    engine().Scenes().RegisterBuilder("Bicycle_streamed", [&](Scene&) {
        Result<int> placed = DynamicLayout::Build(layout->Text(), nullptr);
        EXPECT_TRUE(placed);
        // Fourteen matches the objects named below: scenery00 to scenery11, ground and start_gate.
        EXPECT_EQ(placed ? *placed : 0, 14);
    });
    static_cast<void>(engine().Scenes().LoadScene("Bicycle_streamed", LoadSceneMode::Additive));
    Step(2);
    Scene* route = engine().Scenes().GetSceneByName("Bicycle_streamed");
    ASSERT_NE(route, nullptr);
    // Searches the scene's root objects only; null when the name is absent or the object has no
    // DynamicBasic.
    auto object = [&](const char* name) -> DynamicBasic* {
        for (GameObject* root : route->RootObjects())
            if (root->name() == name)
                return root->GetComponent<DynamicBasic>();
        return nullptr;
    };

    // Ride from x = 0 to x = 1100 at 20 m/s, the observed rider at the route's side.
    for (float x = 0; x <= 1100; x += 20.0f / 30) {
        StreamingFocus::Set({x, 0, 0}, FAR_CLIP);
        Step();
        if (x < 1)
            continue;
        // A step is two thirds of a metre, so a window one metre wide is sure to be hit where an
        // exact 300 might be missed through rounding.
        if (x >= 300 && x < 301) {
            Terrain* ground = object("ground")->gameObject().GetComponent<Terrain>();
            ASSERT_TRUE(ground && ground->terrainData && ground->materialTemplate);
            EXPECT_EQ(ground->terrainData->heightmapResolution, 33);
            EXPECT_EQ(ground->materialTemplate->name, "ground");
        }
        for (int k = 0; k < 12; ++k) {
            char name[16];
            std::snprintf(name, sizeof name, "scenery%02d", k);
            // Distance left after taking off the object's radius and the far clip. At x = 500,
            // scenery05 gives -214.15 and must be visible, scenery01 gives 185.85 and must be
            // released, and scenery08 gives 85.85, where either state is accepted.
            const float gap = std::abs(x - static_cast<float>(k * 100)) - 14.15f - FAR_CLIP;
            DynamicBasic* scenery = object(name);
            ASSERT_NE(scenery, nullptr);
            // Within a test's second (20 m) of each circle the object may not have decided yet.
            if (x > 40 && gap < 50 - 40) {
                ASSERT_TRUE(scenery->visible) << name << " at x " << x;
            }
            if (gap > 100 + 40) {
                ASSERT_FALSE(scenery->visible) << name << " at x " << x;
            }
        }
    }
    EXPECT_FALSE(object("scenery00")->visible);
    EXPECT_TRUE(object("scenery11")->visible);
    EXPECT_FALSE(object("start_gate")->visible) << "static scenery is never streamed";
    EXPECT_GT(UseCount(STREAMED), 0);

    static_cast<void>(engine().Scenes().UnloadScene("Bicycle_streamed"));
    ASSERT_TRUE(StepUntil([&] { return engine().Scenes().GetSceneByName("Bicycle_streamed") == nullptr; }, 2s));
    ASSERT_TRUE(StepUntil([&] { return Pending() == 0; }, 2s));
    EXPECT_EQ(UseCount(STREAMED), 0);
}

TEST(EnumExtensionTest, NamesAMotionVectorModeWithTheExtensionSuffix) {
    // A value without an enumerator, such as 7, is written as its number before the suffix.
    const std::pair<MotionVectorGenerationMode, const char*> CASES[] = {
        {MotionVectorGenerationMode::Camera, "CameraExtension"},
        {MotionVectorGenerationMode::Object, "ObjectExtension"},
        {MotionVectorGenerationMode::ForceNoMotion, "ForceNoMotionExtension"},
        {static_cast<MotionVectorGenerationMode>(7), "7Extension"},
    };
    for (const auto& [mode, name] : CASES)
        EXPECT_EQ(EnumExtension::ToString(mode), name);
}

} // namespace
