#include "platform/ui/AnimationCurve.h"

#include <gtest/gtest.h>

namespace {

TEST(AnimationCurveTest, PassesThroughItsKeysAndStaysFlatBeyondThem) {
    AnimationCurve curve({{1, 0.5f, 0, 0}, {0, 1, 0, 0}}); // Given out of order.
    struct Case {
        float time;
        float value;
    };
    for (Case c : {Case{-3, 1}, Case{0, 1}, Case{0.5f, 0.75f}, Case{1, 0.5f}, Case{7, 0.5f}}) {
        SCOPED_TRACE(c.time);
        EXPECT_FLOAT_EQ(curve.Evaluate(c.time), c.value);
    }
    // Flat tangents ease in and out: a quarter of the way it has dropped less than a quarter.
    EXPECT_GT(curve.Evaluate(0.25f), 0.875f);
}

TEST(AnimationCurveTest, TangentsEqualToTheSlopeMakeAStraightLine) {
    AnimationCurve line({{0, 0, 2, 2}, {2, 4, 2, 2}, {3, 6, 2, 2}});
    for (float t : {0.1f, 0.7f, 1.9f, 2.5f})
        EXPECT_NEAR(line.Evaluate(t), 2 * t, 1e-5f) << t;
}

TEST(AnimationCurveTest, ACurveWithoutKeysIsZero) { EXPECT_EQ(AnimationCurve().Evaluate(0.3f), 0); }

} // namespace
