/*
 * Checks the ride camera over real free rides: the order of its views, where it sits and looks,
 * the streaming focus around the rider, and the speed lines. The fixture subscribes to view
 * changes before a ride exists and records each one with whether riding had begun, so tests can
 * examine the sequence afterwards. Positions are read after a step, because the scene is updated
 * frame by frame. Some tests ride to the start at once, while those about the fly-in stop before
 * it.
 */
#include <chrono>
#include <limits>
#include <vector>

#include "FreeRideTest.h"
#include "platform/ui/Camera.h"
#include "platform/ui/SvgSnapshot.h"
#include "ride/GameCamera.h"
#include "ride/SpeedEffect.h"
#include "ride/StreamingFocus.h"

namespace {

using namespace std::chrono_literals;
using CameraType = GameCamera::CameraType;

class RideCameraTest : public FreeRideTest {
protected:
    // Subscribed in the constructor, so that even the first None of a ride is recorded.
    RideCameraTest() {
        hooks.Add(GameCamera::onTypeChanged.Subscribe([this](CameraType type) { onType(type); }));
    }

    void onType(CameraType type) {
        // A view can be announced while no controller exists, which counts as not playing.
        GameController* controller = GameController::Instance();
        views.push_back({type, controller && controller->isPlaying()});
    }

    // The views announced, repeats of the same view folded.
    std::vector<CameraType> Announced() const {
        // Far, Far, Face becomes Far, Face. A press that changes nothing is still announced, so
        // the raw list can hold repeats.
        std::vector<CameraType> types;
        for (const auto& [type, isPlaying] : views)
            if (types.empty() || types.back() != type)
                types.push_back(type);
        return types;
    }

    static GameCamera& RideCamera() { return *Controller().RideCamera(); }
    static Transform& Viewport() { return RideCamera().Viewport()->gameObject().transform; }

    struct Announcement {
        CameraType type;
        bool isPlaying;
    };
    std::vector<Announcement> views;
    // Declared after views and so destroyed before it, while the list its callback appends to
    // still exists.
    SubscriptionSet hooks;
};

TEST_F(RideCameraTest, FliesInTowardsTheRiderDuringTheWarmUpAndFollowsFromFarOnceItEnds) {
    RideToTheStart();
    GameCamera& camera = RideCamera();
    ASSERT_NE(camera.Viewport(), nullptr);
    EXPECT_TRUE(camera.Viewport()->enabled()) << "a 3D route turns the ride camera on";
    // The fly-in is the Track view, and its end hands over to Far without a press of the button.
    EXPECT_EQ(Announced(), (std::vector{CameraType::None, CameraType::Track, CameraType::Far}));
    EXPECT_EQ(camera.Type(), CameraType::Far);
    EXPECT_EQ(camera.Target(), Controller().User());
    EXPECT_FLOAT_EQ(camera.Viewport()->farClipPlane, GameCamera::FAR_CLIP);
    EXPECT_FLOAT_EQ(Controller().CameraFarClip(), GameCamera::FAR_CLIP);
}

TEST_F(RideCameraTest, TheViewButtonWaitsForTheFlyInAndThenCyclesTheFiveViews) {
    ASSERT_TRUE(BikeRolls());
    EnterHome();
    Screen("HomeUI")->GetComponent<UIView>()->Close();
    // Entered by hand instead of with RideToTheStart, which would already have passed the fly-in.
    ASSERT_TRUE(Ride(GameType::Training, FREE_RIDE, 0));
    GameCamera& camera = RideCamera();
    ASSERT_EQ(camera.Type(), CameraType::Track);
    GameRole& user = *Controller().User();
    Step();
    // The fly-in starts from its first point, in metres around the rider.
    EXPECT_NEAR(Vector3::Distance(Viewport().localPosition, user.Eye()),
                camera.track.curves.front().startPoint.Magnitude(), 3);
    // During the fly-in a press leaves the view as it is but still raises the event, so listeners
    // must cope with a repeated Track.
    camera.ChangeView();
    EXPECT_EQ(camera.Type(), CameraType::Track) << "the fly-in is not cut short";
    EXPECT_EQ(views.back().type, CameraType::Track) << "the button's press is still announced";
    ASSERT_TRUE(StepUntil([&] { return Controller().isPlaying(); }, 10s));
    EXPECT_EQ(camera.Type(), CameraType::Far);

    struct Case {
        CameraType view;
        bool isAhead;  // the camera is ahead of the rider along the ride
        float minLift; // metres above the rider's eye
    };
    // The views placed along the path sit where the path takes them, which the route's climb can
    // put below the rider's eye; only the views above and below the rider have a height to check.
    constexpr float ALONG_PATH = std::numeric_limits<float>::lowest();
    // The cycle starts from Far, where the fly-in ended, so Face comes first. The sixth row shows
    // that it wraps round after Far.
    const Case cases[] = {{CameraType::Face, true, ALONG_PATH}, {CameraType::Up, false, 10},
                          {CameraType::Down, false, -1},        {CameraType::Near, false, ALONG_PATH},
                          {CameraType::Far, false, ALONG_PATH}, {CameraType::Face, true, ALONG_PATH}};
    for (const Case& c : cases) {
        SCOPED_TRACE(ToString(c.view));
        camera.ChangeView();
        EXPECT_EQ(camera.Type(), c.view);
        EXPECT_EQ(views.back().type, c.view);
        ASSERT_NE(camera.Current(), nullptr);
        // The press changes the view at once, but the position is checked only after a frame has
        // placed the camera.
        Step();
        const Transform& placed = Viewport();
        const Vector3 eye = user.Eye();
        const Vector3 forward = user.Role()->transform.Forward();
        const Vector3 fromRider = placed.localPosition - eye;
        // The sign of the product tells the side: positive lies ahead of the rider along the ride,
        // negative behind.
        EXPECT_EQ(Vector3::Dot(fromRider, forward) > 0, c.isAhead);
        EXPECT_GT(fromRider.y, c.minLift);
        // The aim is the view's own centre, an offset from the eye. A product above 0.999 of two
        // unit vectors allows about 2.6 degrees between them.
        const Vector3 lookAt = user.Eye() + camera.Current()->center;
        EXPECT_GT(Vector3::Dot(placed.Forward(), (lookAt - placed.localPosition).Normalized()), 0.999f)
            << "the camera looks at the rider";
    }
}

TEST_F(RideCameraTest, AFlyInWithoutCurvesEndsOnItsFirstFrameBeforeTheStart) {
    // Cleared on initialisation, before the first frame of the fly-in, so the camera finds no
    // curve to follow from the start.
    hooks.Add(GameController::onInit.Subscribe([] { GameController::Instance()->RideCamera()->track.curves.clear(); }));
    ASSERT_TRUE(BikeRolls());
    EnterHome();
    Screen("HomeUI")->GetComponent<UIView>()->Close();
    ASSERT_TRUE(Ride(GameType::Training, FREE_RIDE, 0));
    Step();
    EXPECT_EQ(Announced(), (std::vector{CameraType::None, CameraType::Track, CameraType::Far}));
    ASSERT_FALSE(views.empty());
    // Looks at the flag stored with the last announcement, since the state at this moment would
    // not tell when the view changed.
    EXPECT_FALSE(views.back().isPlaying) << "the view became Far before the ride started";
}

TEST_F(RideCameraTest, TheStreamingFocusFollowsTheObservedRiderAndGoesWithTheRide) {
    RideToTheStart();
    GameRole& user = *Controller().User();
    Vector3 before;
    // Three passes rather than three seconds: each ends when the rider is more than 4 m further
    // on, so the next one must find a moved focus.
    for (int second = 0; second < 3; ++second) {
        SCOPED_TRACE(second);
        Step();
        const std::optional<StreamingFocus::Circles>& focus = StreamingFocus::Current();
        ASSERT_TRUE(focus.has_value());
        EXPECT_EQ(focus->inner.center, user.gameObject().transform.Position());
        EXPECT_FLOAT_EQ(focus->inner.radius, GameCamera::FAR_CLIP + StreamingFocus::INNER_MARGIN);
        EXPECT_FLOAT_EQ(focus->outer.radius, GameCamera::FAR_CLIP + StreamingFocus::OUTER_MARGIN);
        // The first pass has no earlier centre to compare with.
        if (second > 0) {
            EXPECT_GT(Vector3::Distance(focus->inner.center, before), 1) << "the focus moved with the rider";
        }
        before = focus->inner.center;
        // The limit of 1 m above is well below the 4 m waited for here, so the check does not
        // depend on the exact frame.
        ASSERT_TRUE(
            StepUntil([&] { return Vector3::Distance(user.gameObject().transform.Position(), before) > 4; }, 5s));
    }
    // Quit stops the riding, EndGame closes the ride, and the focus is looked at only once
    // everything has settled and the controller is gone.
    Controller().Quit();
    ASSERT_TRUE(root().EndGame(HomeTask::Task::None));
    ASSERT_TRUE(StepUntilSettled());
    EXPECT_EQ(GameController::Instance(), nullptr);
    EXPECT_FALSE(StreamingFocus::Current().has_value()) << "no ride, no focus";
}

} // namespace

namespace {

// Null as long as the scene has no such object, so a caller has to test the result before using
// it.
SpeedEffect* SpeedLines() {
    GameObject* object = GameObject::Find("SpeedEffect");
    return object ? object->GetComponent<SpeedEffect>() : nullptr;
}

TEST_F(RideCameraTest, TheSnapshotOfARideNamesTheViewTheObservedRiderAndTheSpeedLines) {
    RideToTheStart();
    Step();
    const std::string picture = SvgSnapshot::Render("ride");
    // The cadence is the fixture's easy one, hence the hidden speed lines, and Far is the view the
    // fly-in leaves behind.
    for (const char* line :
         {"ride camera: view Far, far clip 500 m", "observed rider: role 10001 (the user)", "speed lines: hidden"}) {
        SCOPED_TRACE(line);
        EXPECT_NE(picture.find(line), std::string::npos);
    }
    // One press from Far leads to Face, and the picture must follow without another step.
    RideCamera().ChangeView();
    EXPECT_NE(SvgSnapshot::Render("ride").find("ride camera: view Face"), std::string::npos);
}

TEST_F(RideCameraTest, TheSpeedLinesStayHiddenAtAnEasyCadenceAndFollowTheRider) {
    RideToTheStart();
    Step();
    SpeedEffect* lines = SpeedLines();
    ASSERT_NE(lines, nullptr);
    EXPECT_FALSE(lines->IsShown());
    // Loaded but inactive: showing the lines later only has to switch the object on.
    ASSERT_NE(lines->Effect(), nullptr) << "the ride preloads the speed-line effect";
    EXPECT_FALSE(lines->Effect()->activeSelf());
    EXPECT_EQ(lines->gameObject().transform.localPosition, Controller().User()->Eye());
}

class FastRideCameraTest : public FreeRideTest {
protected:
    // The base fixture takes the cadence to pedal at, so only that differs from the easy ride
    // above.
    static constexpr int FAST_CADENCE = 110; // rpm
    FastRideCameraTest() : FreeRideTest(FAST_CADENCE) {}
};

TEST_F(FastRideCameraTest, TheSpeedLinesShowAtAHighCadenceAndHideWhenTheUserFinishes) {
    RideToTheStart();
    // The effective cadence has to climb to the pedalled one first; the step after it lets the
    // effect react.
    ASSERT_TRUE(StepUntil([] { return Mode().EffectiveCadence() >= FAST_CADENCE; }, 5s));
    Step();
    SpeedEffect* lines = SpeedLines();
    ASSERT_NE(lines, nullptr);
    ASSERT_NE(lines->Effect(), nullptr);
    EXPECT_TRUE(lines->IsShown());
    EXPECT_TRUE(lines->Effect()->activeSelf());
    GameRole& user = *Controller().User();
    ASSERT_TRUE(StepUntil([&] { return user.isOver != 0; }, 120s));
    Step();
    // The cadence is still high enough to show the lines, so it must be the finish that hides
    // them.
    EXPECT_GE(Mode().EffectiveCadence(), SpeedEffect::SHOW_FROM) << "still pedalling hard";
    EXPECT_FALSE(lines->IsShown());
    EXPECT_FALSE(lines->Effect()->activeSelf());
    // No button was pressed in this ride, so the change from Far comes from the finish alone.
    EXPECT_EQ(Controller().RideCamera()->Type(), GameCamera::CameraType::Face) << "the finish turns to the face";
}

} // namespace
