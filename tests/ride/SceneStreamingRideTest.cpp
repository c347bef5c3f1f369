#include <chrono>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FreeRideTest.h"
#include "loading/ResourcesLoader.h"
#include "platform/core/SceneManager.h"
#include "platform/render/MeshRenderer.h"
#include "ride/DynamicObject.h"
#include "ride/GameCamera.h"
#include "ride/StaticObject.h"

namespace {

using namespace std::chrono_literals;

constexpr const char* STREAMED_BUNDLE = "scenes/streamed/bicycle";
constexpr float RIDDEN_METRES = 1400; // past the far side of the lake's loop from the start
// A streamed object decides once a second; the rider covers this much meanwhile, and more.
constexpr float DECISION_SLACK = 20; // metres

// The free ride on the lake route in the shipped route scene ("Bicycle Low"), ridden through the
// scene flow: the scene's streamed scenery loads inside the observed rider's inner circle and is
// given back outside its outer one as the rider goes round the loop.
class SceneStreamingRideTest : public FreeRideTest {
protected:
    SceneStreamingRideTest() { Route(ROUTE).distance = 2 * RIDDEN_METRES; }

    // The streamed members of the open route scene.
    static std::vector<DynamicBasic*> Streamed() {
        std::vector<DynamicBasic*> found;
        Scene* route = Engine::Current().Scenes().GetSceneByName("Bicycle Low");
        if (!route)
            return found;
        for (GameObject* root : route->RootObjects())
            for (GameObject* child : root->Children())
                if (DynamicBasic* member = child->GetComponent<DynamicBasic>())
                    found.push_back(member);
        return found;
    }
    // How far the object's bounds lie outside a circle round the point, on the ground plane.
    static float GapTo(const DynamicBasic& member, Vector3 at) {
        const float radius = std::hypot(member.bounds.extents.x, member.bounds.extents.z) * DynamicBasic::RADIUS_FACTOR;
        return std::hypot(at.x - member.bounds.center.x, at.z - member.bounds.center.z) - radius;
    }
    static int UseCount() {
        ResourcesLoader* loader = ResourcesLoader::Instance();
        const AssetReference* entry = loader ? loader->Bundles().usingResource.Find(STREAMED_BUNDLE) : nullptr;
        return entry ? entry->count : 0;
    }
};

TEST_F(SceneStreamingRideTest, SceneryLoadsAheadOfTheRiderAndIsGivenBackBehindUntilTheSceneGoes) {
    RideToTheStart();
    GameRole* user = Controller().User();
    ASSERT_NE(user, nullptr);
    const std::vector<DynamicBasic*> streamed = Streamed();
    ASSERT_GT(streamed.size(), 20u) << "the shipped scene carries its streamed scenery";

    const float inner = GameCamera::FAR_CLIP + StreamingFocus::INNER_MARGIN;
    const float outer = GameCamera::FAR_CLIP + StreamingFocus::OUTER_MARGIN;
    std::map<std::string, std::vector<bool>> states; // each object's visibility, once per changed state
    int tests = 0;
    while (user->realDistance < RIDDEN_METRES) {
        StepFor(1s);
        ASSERT_TRUE(Controller().isPlaying());
        const Vector3 at = user->gameObject().transform.Position();
        const std::optional<StreamingFocus::Circles>& focus = StreamingFocus::Current();
        ASSERT_TRUE(focus) << "the camera follows the rider";
        EXPECT_NEAR(focus->inner.center.x, at.x, 0.01f);
        EXPECT_NEAR(focus->inner.center.z, at.z, 0.01f);
        EXPECT_EQ(focus->inner.radius, inner);
        EXPECT_EQ(focus->outer.radius, outer);
        for (DynamicBasic* member : streamed) {
            const std::string& name = member->gameObject().name();
            SCOPED_TRACE(name + " at " + std::to_string(user->realDistance) + " m");
            if (dynamic_cast<StaticObject*>(member)) {
                EXPECT_FALSE(member->visible) << "static scenery is never streamed";
                continue;
            }
            ASSERT_TRUE(member->HasWorldBounds());
            const float gap = GapTo(*member, at);
            if (gap < inner - DECISION_SLACK) {
                EXPECT_TRUE(member->visible);
            } else if (gap > outer + DECISION_SLACK) {
                EXPECT_FALSE(member->visible);
            }
            std::vector<bool>& seen = states[name];
            if (seen.empty() || seen.back() != member->visible)
                seen.push_back(member->visible);
        }
        ++tests;
    }
    ASSERT_GT(tests, 100);
    int released = 0; // loaded, then given back as the rider went on
    int loaded = 0;   // out of reach at the start, then loaded as the rider came near
    for (const auto& [name, seen] : states) {
        released += seen.size() >= 2 && seen[0] && !seen[1] ? 1 : 0;
        loaded += seen.size() >= 2 && !seen[0] && seen[1] ? 1 : 0;
    }
    EXPECT_GT(released, 3);
    EXPECT_GT(loaded, 3);

    // What is loaded near the rider shows its mesh and materials from the streamed bundle.
    int shown = 0;
    for (DynamicBasic* member : streamed) {
        auto* object = dynamic_cast<DynamicObject*>(member);
        if (!object || !object->visible)
            continue;
        MeshFilter* filter = object->gameObject().GetComponent<MeshFilter>();
        MeshRenderer* renderer = object->gameObject().GetComponent<MeshRenderer>();
        ASSERT_TRUE(filter && filter->sharedMesh) << object->gameObject().name();
        EXPECT_EQ(filter->sharedMesh->name, object->sharedMesh.meshName);
        ASSERT_TRUE(renderer && renderer->sharedMaterials.size() == 1 && renderer->sharedMaterials[0]);
        EXPECT_EQ(renderer->sharedMaterials[0]->name, object->sharedMaterials[0].materialName);
        ++shown;
    }
    EXPECT_GT(shown, 3);
    EXPECT_GT(UseCount(), 0);

    // The scene's unload at the ride's end gives every load back.
    ASSERT_TRUE(root().EndGame(HomeTask::Task::None));
    ASSERT_TRUE(StepUntilSettled());
    EXPECT_FALSE(IsLoaded("Bicycle Low"));
    EXPECT_TRUE(StepUntil([] { return UseCount() == 0; }, 5s));
}

} // namespace
