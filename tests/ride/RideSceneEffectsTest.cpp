/*
 * Checks the visual effects around a ride: the road effect ahead of the user, post-processing, the
 * shadow projector and the far clip schedule. The first tests pass small tables and texts to
 * static functions. Most of the fixture's tests ride to the start, then change a setting, raise an
 * event or let time pass, and look at the objects in the scene. The fixture puts tracker templates
 * on the route in its constructor, before any ride is loaded, because the road effect depends on
 * them.
 */
#include <chrono>
#include <string>
#include <vector>

#include "FreeRideTest.h"
#include "loading/ResourcesLoader.h"
#include "platform/assets/BundleName.h"
#include "platform/render/PostProcessLayer.h"
#include "platform/render/PostProcessProfile.h"
#include "ride/GameCamera.h"
#include "ride/ObjectProjector.h"
#include "ride/PathTracker.h"
#include "ride/PostProfile.h"
#include "rooms/UDPClient.h"

namespace {

using namespace std::chrono_literals;
using Mark = PathTracker::Mark;

// A mark must lie strictly beyond the rider's time: 39.9 still gets the mark at 40, but 40 itself
// gets the one at 80. From the last mark on, as with 120 and 500, the choice starts over at 40.
// Without marks there is nothing to choose and the result is null.
TEST(PathTrackerMarksTest, TheEffectTakesTheFirstMarkBeyondTheRidersPlaceAndWrapsToTheFirst) {
    const std::vector<Mark> marks = {{40, {1, 0, 0}, {}}, {80, {2, 0, 0}, {}}, {120, {3, 0, 0}, {}}};
    struct Case {
        float t;
        float expectedTime;
    };
    const Case cases[] = {{0, 40}, {39.9f, 40}, {40, 80}, {100, 120}, {120, 40}, {500, 40}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        const Mark* mark = PathTracker::MarkAt(marks, c.t);
        ASSERT_NE(mark, nullptr);
        EXPECT_FLOAT_EQ(mark->time, c.expectedTime);
    }
    EXPECT_EQ(PathTracker::MarkAt({}, 10), nullptr);
}

// Names are compared whole and with their case, so even the scene's own low quality name, Bicycle
// Low, has no effect.
TEST(PathTrackerMarksTest, OnlyTheTwoLitScenesHaveARoadEffect) {
    EXPECT_EQ(PathTracker::EffectOf("Bicycle"), "scene_eff_004");
    EXPECT_EQ(PathTracker::EffectOf("Bicycle Night"), "scene_eff_005");
    for (const char* other : {"", "Bicycle_Forest", "bicycle", "Bicycle Low"})
        EXPECT_EQ(PathTracker::EffectOf(other), "") << other;
}

// The presence of a key switches an effect on, even when its object is empty as for vignette, and
// an absent key leaves it off. One wrong type anywhere, such as a text for an intensity, refuses
// the whole profile; it does not fall back to a default for that value.
TEST(PostProcessProfileTest, EffectsAreOnWhenNamedAndAWrongShapeRefusesTheProfile) {
    Result<PostProcessProfile> read =
        PostProcessProfile::Read(R"({"bloom": {"intensity": 0.6, "threshold": 1.1}, "vignette": {}})", "Bicycle");
    ASSERT_TRUE(read) << read.error().message;
    EXPECT_EQ(read->name, "Bicycle");
    EXPECT_TRUE(read->bloom);
    EXPECT_FLOAT_EQ(read->bloomIntensity, 0.6f);
    EXPECT_FLOAT_EQ(read->bloomThreshold, 1.1f);
    EXPECT_TRUE(read->vignette);
    EXPECT_FALSE(read->colorGrading);
    EXPECT_FALSE(read->motionBlur);
    for (const char* bad : {"[]", "not json", R"({"bloom": 1})", R"({"vignette": {"intensity": "high"}})"})
        EXPECT_FALSE(PostProcessProfile::Read(bad, "x")) << bad;
}

class RideSceneEffectsTest : public FreeRideTest {
protected:
    // The route's trackers as the shipped bundles carry them (the configuration's test assets
    // answer empty templates).
    RideSceneEffectsTest() {
        Configs::PathConfig& route = Route(ROUTE);
        route.tracker = ShippedTracker("Route_Lake");
        route.trackerR = ShippedTracker("Route_Lake_R");
    }
    // A file that cannot be opened raises no error here: the asset then simply has an empty text.
    static std::shared_ptr<const ViewTemplateAsset> ShippedTracker(const std::string& name) {
        std::ifstream in(std::filesystem::path(CYCLEGAME_SOURCE_ASSETS_DIR) / "GamePath/Effects" / (name + ".prefab"));
        std::ostringstream text;
        text << in.rdbuf();
        auto asset = std::make_shared<ViewTemplateAsset>();
        asset->path = "Assets/GamePath/Effects/" + name + ".prefab";
        asset->name = name;
        asset->text = text.str();
        return asset;
    }
    // Null when there is no RoleRoot as well as when nothing below it carries a tracker, so
    // callers check before use.
    static PathTracker* Tracker() {
        GameObject* root = GameObject::Find("RoleRoot");
        return root ? root->GetComponentInChildren<PathTracker>() : nullptr;
    }
    // How many uses the loader counts for the planes bundle. A missing loader or entry also reads
    // as 0, so a 0 proves a release only after a higher count was seen during the ride.
    static int PlaneUses() {
        ResourcesLoader* loader = ResourcesLoader::Instance();
        const AssetReference* entry =
            loader ? loader->Bundles().usingResource.Find(BundleName::Normalise("GamePath/Planes")) : nullptr;
        return entry ? entry->count : 0;
    }
};

TEST_F(RideSceneEffectsTest, TheRoadEffectKeepsAheadOfTheUserAlongTheRoutesMarks) {
    RideToTheStart();
    PathTracker* tracker = Tracker();
    ASSERT_NE(tracker, nullptr) << "the user's route direction has a tracker template";
    ASSERT_NE(tracker->Effect(), nullptr);
    EXPECT_EQ(tracker->Effect()->name(), "scene_eff_004") << "the route rides the scene Bicycle";
    ASSERT_FALSE(tracker->marks.empty());
    GameRole& user = *Controller().User();
    // The expected mark is looked up again from the user's current render time after each second,
    // so the test depends on neither the user's speed nor the marks in the template.
    for (int second = 0; second < 6; ++second) {
        StepFor(1s);
        SCOPED_TRACE(user.RenderTime());
        const Mark* expected = PathTracker::MarkAt(tracker->marks, user.RenderTime());
        ASSERT_NE(expected, nullptr);
        const Transform& placed = tracker->Effect()->transform;
        EXPECT_LT(Vector3::Distance(placed.localPosition, expected->localPosition), 1e-3f);
    }

    // Signed in elsewhere: the effect stays where it is.
    const Vector3 stoppedAt = tracker->Effect()->transform.localPosition;
    Messages::M0414_HeartbeatResp elsewhere;
    elsewhere.set_roleid(0);
    UDPClient::onHeartbeat.Raise(elsewhere);
    // The effect is pushed 5 m off its mark by hand. A tracker still at work would put it back
    // within the second, so finding it here shows that placing has ended, and not merely that the
    // mark stayed the same.
    tracker->Effect()->transform.localPosition = stoppedAt + Vector3{5, 0, 0};
    StepFor(1s);
    EXPECT_TRUE(tracker->IsStopped());
    EXPECT_LT(Vector3::Distance(tracker->Effect()->transform.localPosition, stoppedAt + Vector3{5, 0, 0}), 1e-4f);
}

TEST_F(RideSceneEffectsTest, ATrackerOutsideARideOnALitSceneRemovesItself) {
    GameObject::Create("lone tracker").AddComponent<PathTracker>();
    // Two steps leave room for the component to start and for its object to go.
    Step();
    Step();
    EXPECT_EQ(GameObject::Find("lone tracker"), nullptr);
}

TEST_F(RideSceneEffectsTest, PostProcessingRunsOnlyWithHighQualityAndHdrAndFollowsTheSwitch) {
    // Both settings are made before the ride loads, so the layer and the volume begin in a known
    // state.
    root().SetQuality("");
    root().SetHDR(true);
    RideToTheStart();
    GameObject& rig = Controller().gameObject();
    auto* layer = rig.GetComponent<PostProcessLayer>();
    auto* volume = rig.GetComponent<PostProcessVolume>();
    ASSERT_NE(layer, nullptr);
    ASSERT_NE(volume, nullptr);
    ASSERT_NE(layer->Resources(), nullptr);
    EXPECT_EQ(layer->Resources()->name, PostProcessLayer::BUILT_IN_RESOURCES);
    EXPECT_EQ(volume->profile.name, "Bicycle") << "the route scene's profile from the preloaded bundle";
    EXPECT_TRUE(volume->profile.bloom);
    EXPECT_TRUE(layer->enabled());
    EXPECT_TRUE(volume->enabled());

    // No step is run between a switch and its checks: the change has to reach the layer and the
    // volume of the running ride at once.
    root().SetHDR(false);
    EXPECT_FALSE(layer->enabled());
    EXPECT_FALSE(volume->enabled());
    root().SetQuality(" Low");
    root().SetHDR(true); // low quality keeps it off
    EXPECT_FALSE(layer->enabled());
    EXPECT_FALSE(volume->enabled());
    // HDR is still on from the call before, so the quality alone brings both back.
    root().SetQuality("");
    EXPECT_TRUE(layer->enabled());
    EXPECT_TRUE(volume->enabled());
}

TEST_F(RideSceneEffectsTest, TheShadowProjectorStaysWithTheUserAndTurnsWithTheLight) {
    RideToTheStart();
    GameObject* projectorObject = GameObject::Find("Bicycle/ShadowProjector");
    ASSERT_NE(projectorObject, nullptr);
    auto* projector = projectorObject->GetComponent<ObjectProjector>();
    ASSERT_NE(projector, nullptr);
    ASSERT_TRUE(projector->_light);
    // The light is turned after the ride has started, so a match below cannot come from the pose
    // the projector began with.
    projector->_light->transform.SetLocalEulerAngles({40, 10, 0});
    StepFor(2s);
    const Transform& user = Controller().User()->gameObject().transform;
    EXPECT_LT(Vector3::Distance(projectorObject->transform.localPosition, user.localPosition), 1e-4f);
    // Directions are compared because one rotation can be written as different Euler angles. A dot
    // product above 0.9999 allows about 0.8 degrees between them; a roll about the viewing axis
    // would not show.
    const Vector3 facing = projectorObject->transform.localRotation * Vector3::Forward();
    const Vector3 lightFacing = projector->_light->transform.localRotation * Vector3::Forward();
    EXPECT_GT(Vector3::Dot(facing, lightFacing), 0.9999f);
}

TEST_F(RideSceneEffectsTest, TheFarClipScheduleIsHeldForTheRideAndGivenBackWithIt) {
    RideToTheStart();
    GameCamera& camera = *Controller().RideCamera();
    EXPECT_NE(camera.ClipPlaneTask(), nullptr);
    // The count must be above 0 here, or the 0 expected at the end would prove nothing.
    EXPECT_GT(PlaneUses(), 0);
    EXPECT_FLOAT_EQ(camera.FarClip(), GameCamera::FAR_CLIP) << "the far clip stays the same for the ride";
    Controller().Quit();
    // The order matters: Quit leads to an upload, the ride is ended once that is over, and the
    // count is read only after everything has settled.
    ASSERT_TRUE(StepUntil([&] { return !Mode().IsUploading(); }, 30s));
    ASSERT_TRUE(root().EndGame(HomeTask::Task::Game));
    ASSERT_TRUE(StepUntilSettled());
    EXPECT_EQ(PlaneUses(), 0);
}

} // namespace
