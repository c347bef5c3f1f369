/*
 * Checks GameCamera::Sample, which turns a list of curves, the track's total length and a time
 * into a point and a center. The cases sit where a choice of curve can go wrong: at the seam
 * between two curves, past the end, and on curves or tracks of length zero.
 */
#include <vector>

#include <gtest/gtest.h>

#include "ride/GameCamera.h"

namespace {

using Curve = GameCamera::Curve;

void ExpectNear(Vector3 actual, Vector3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

TEST(GameCameraTrackTest, SamplesTheCurveThatHoldsTheTimeAndEachCurveToItsEnd) {
    // Two curves that do not meet, so that a sample on the wrong side of their seam shows.
    const std::vector<Curve> curves{{{0, 0, 0}, {10, 0, 0}, {0, 1, 0}, 2}, {{0, 20, 0}, {0, 30, 0}, {0, 2, 0}, 1}};
    struct Case {
        const char* what;
        float time;
        Vector3 point;
        Vector3 center;
    };
    const Case cases[] = {
        {"the first curve's start", 0, {0, 0, 0}, {0, 1, 0}},
        {"halfway through the first curve", 1, {5, 0, 0}, {0, 1, 0}},
        {"exactly at the end of the first curve", 2, {10, 0, 0}, {0, 1, 0}},
        {"halfway through the second curve", 2.5f, {0, 25, 0}, {0, 2, 0}},
        {"the end of the track", 3, {0, 30, 0}, {0, 2, 0}},
        {"past the end of the track", 5, {0, 30, 0}, {0, 2, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The 3 is the sum of both curves' lengths, 2 + 1, which the caller has to supply.
        const GameCamera::TrackPoint sample = GameCamera::Sample(curves, 3, c.time);
        ExpectNear(sample.point, c.point);
        ExpectNear(sample.center, c.center);
    }
}

TEST(GameCameraTrackTest, ATrackWithoutLengthSamplesZeroAndACurveWithoutLengthShowsItsEnd) {
    const std::vector<Curve> flat{{{1, 1, 1}, {2, 2, 2}, {3, 3, 3}, 0}};
    struct Case {
        const char* what;
        std::vector<Curve> curves;
        float length;
        float time;
        Vector3 point;
    };
    // A total length of 0 gives the zero point even when a curve exists. With a positive total,
    // time 0 falls to the curve without length and shows its end, 2; at time 1 the next curve is
    // half done, 4 + 0.5 * 4 = 6.
    const Case cases[] = {
        {"no curves", {}, 0, 0, {0, 0, 0}},
        {"one curve without length", flat, 0, 0, {0, 0, 0}},
        {"a curve without length before one with", {flat[0], {{4, 4, 4}, {8, 8, 8}, {}, 2}}, 2, 0, {2, 2, 2}},
        {"the curve after it", {flat[0], {{4, 4, 4}, {8, 8, 8}, {}, 2}}, 2, 1, {6, 6, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectNear(GameCamera::Sample(c.curves, c.length, c.time).point, c.point);
    }
}

} // namespace
