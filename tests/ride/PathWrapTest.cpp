/*
 * Checks how distances are folded onto a route, first in PathInfo, which turns metres into clip
 * time, then in a rider's place along the ride. The last test feeds unusable keys and clip bytes
 * into the route configuration and expects a ride that keeps its length but has no valid path. The
 * first two tests build small clips through Clip; the other two need a controller from the ride
 * fixture.
 */
#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "RideTest.h"
#include "platform/anim/PathClip.h"
#include "platform/core/GameObject.h"
#include "ride/PathInfo.h"

namespace {

// EXPECT_TRUE records a failure but goes on, so a refused key list gives a null clip to the
// caller.
std::shared_ptr<const PathClip> Clip(std::vector<PathClip::Key> keys) {
    Result<std::shared_ptr<const PathClip>> clip = PathClip::FromKeys(std::move(keys), "test");
    EXPECT_TRUE(clip);
    return clip ? *clip : nullptr;
}

class PathWrapTest : public EngineTest {};

TEST_F(PathWrapTest, DistancesWrapOntoTheClipAtTheEndOfAClosedPath) {
    PathInfo path;
    path.clip = Clip({{0, {0, 0, 0}, {}}, {100, {0, 0, 100}, {}}});
    path.pathDistance = 1000;
    struct Case {
        float dist;
        float clipTime;
    };
    // The clip lasts 100 and the route 1000 m, so 10 m make one unit of clip time. 1250 m leaves
    // 250 m after a lap, hence 25, and -250 m counts back from the end, hence 75. A whole lap
    // forward stays at the end (1000 and 2000 give 100), while -1000 gives the start.
    for (const Case& c : {Case{0, 0}, Case{500, 50}, Case{1000, 100}, Case{1250, 25}, Case{2000, 100}, Case{-250, 75},
                          Case{-1000, 0}, Case{10'250, 25}}) {
        SCOPED_TRACE(c.dist);
        EXPECT_NEAR(path.ClipTime(c.dist), c.clipTime, 1e-2);
    }
    path.offset = 10;
    // The offset is added before the wrap: 990 + 10 is exactly one lap, so the clip's end. 1240 +
    // 10 leaves 250 m, a quarter of the route, and direction -1 mirrors clip time 25 to 75.
    EXPECT_NEAR(path.ClipTime(990), 100, 1e-3);
    EXPECT_NEAR(path.NormalizedTime(1240), 0.25, 1e-4);
    EXPECT_NEAR(path.Time(1240, -1), 75, 1e-2);
}

// Zero lengths are outside every playable route; the sampler and the rider's place still
// return, at the clip's start, instead of looping.
TEST_F(PathWrapTest, AClipOfLengthZeroOrARouteOfLengthZeroEndsTheWrap) {
    struct Case {
        const char* what;
        std::shared_ptr<const PathClip> clip;
        float pathDistance;
    };
    const std::shared_ptr<const PathClip> point = Clip({{0, {1, 2, 3}, {}}});
    const std::shared_ptr<const PathClip> line = Clip({{0, {0, 0, 0}, {}}, {10, {0, 0, 10}, {}}});
    const float huge = std::numeric_limits<float>::max();
    for (const Case& c : {Case{"clip of length 0", point, 1000}, Case{"route of length 0", line, 0},
                          Case{"both 0", point, 0}, Case{"negative route", line, -5}}) {
        SCOPED_TRACE(c.what);
        PathInfo path;
        path.clip = c.clip;
        path.pathDistance = c.pathDistance;
        GameObject& target = GameObject::Create("Target");
        // The largest floats and NaN are here because a wrap that subtracts laps one by one would
        // not come to an end on them.
        for (float dist : {0.0f, 5.0f, -7.0f, huge, -huge, std::numeric_limits<float>::quiet_NaN()}) {
            SCOPED_TRACE(dist);
            EXPECT_EQ(path.ClipTime(dist), 0);
            path.SampleAnimation(&target, dist);
            EXPECT_EQ(target.transform.localPosition, c.clip->Sample(0).position);
            EXPECT_FALSE(std::isnan(path.NormalizedTime(dist)));
        }
    }
}

class RiderPointWrapTest : public RideTest {};

TEST_F(RiderPointWrapTest, ThePlaceAlongTheRouteFoldsIntoTheRideDistanceAndEndsWhenThatIsZero) {
    GameController& controller = Riding(GameType::Training, FREE_RIDE);
    GameRole& rider = Rider(controller, 7, 1, 0);
    GamePath& path = *controller.Path();
    struct Case {
        float rideDistance;
        double startPoint;
        int direction;
        double ridden;
        double point;
    };
    // Riding 300 m from 900 gives 600 backwards and 1200 - 1000 = 200 forwards. A full lap from 0
    // gives 0, unlike the clip time above, which stays at the end. With a ride distance of 0 or
    // less nothing is folded, so 900 + 300 stays 1200.
    for (const Case& c : {Case{1000, 900, -1, 300, 600}, Case{1000, 900, 1, 300, 200}, Case{1000, 0, 1, 1000, 0},
                          Case{1000, 500, 1, 1e12, std::fmod(500 + 1000 + 1e12, 1000)}, Case{0, 900, 1, 300, 1200},
                          Case{-10, 5, 1, 1e30, 1e30}}) {
        SCOPED_TRACE(c.rideDistance);
        path.info.distance = c.rideDistance;
        rider.startPoint = c.startPoint;
        rider.direction = c.direction;
        rider.realDistance = c.ridden;
        rider.distanceOffset = 0;
        // The allowance grows with the expected value, because doubles near 1e30 are much coarser
        // than a fixed 1e-6.
        EXPECT_NEAR(rider.Point(), c.point, std::fabs(c.point) * 1e-9 + 1e-6);
    }
}

class RouteClipNameTest : public RideTest {};

TEST_F(RouteClipNameTest, ARouteWhoseDataKeyIsNoPlainNameOrWhoseClipIsUnreadableRidesWithoutPath) {
    Configs::PathConfig& route = *ConfigManager::Instance()->getPath(101);
    struct Case {
        const char* key;
        const char* clipText; // none: the straight clip
        bool isValid;
    };
    for (const Case& c : {Case{"Route_Lake", nullptr, true}, Case{"../../etc/passwd", nullptr, false},
                          Case{"Route/Lake", nullptr, false}, Case{"", nullptr, false},
                          Case{"Route_Lake", "{\"keys\": []}", false}, Case{"Route_Lake", "not json", false}}) {
        SCOPED_TRACE(c.key);
        route.pathData = c.key;
        route.clip = StraightClip(ROUTE_METRES);
        if (c.clipText) {
            // The bytes are replaced in a copy, so the asset StraightClip returned keeps its own.
            auto broken = std::make_shared<AnimationClipAsset>(*route.clip);
            broken->bytes.clear();
            for (const char* p = c.clipText; *p; ++p)
                broken->bytes.push_back(static_cast<std::byte>(*p));
            route.clip = broken;
        }
        GameController& controller = Controller();
        controller.InitGame(GameType::Training, FREE_RIDE, 0);
        EXPECT_EQ(controller.Path()->Valid(), c.isValid);
        EXPECT_EQ(controller.Path()->Distance(), ROUTE_METRES) << "the ride keeps its distance";
        Object::Destroy(controller.gameObject());
        Step();
    }
}

} // namespace
