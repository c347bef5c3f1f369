/*
 * Pins down the conventions of the vector and quaternion math: how the axes turn into each other,
 * how a look direction reads back as Euler degrees, and what zero or vertical directions give.
 * Vector results go through ExpectNear, which allows 1e-4 per component, while single angles get
 * looser bounds of their own.
 */
#include <gtest/gtest.h>

#include "platform/core/EulerAngle.h"
#include "platform/core/Math.h"

namespace {

void ExpectNear(Vector3 actual, Vector3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4);
    EXPECT_NEAR(actual.y, expected.y, 1e-4);
    EXPECT_NEAR(actual.z, expected.z, 1e-4);
}

TEST(TransformMathTest, UpCrossForwardIsRightInThisLeftHandedSpace) {
    ExpectNear(Vector3::Cross(Vector3::Up(), Vector3::Forward()), Vector3::Right());
    ExpectNear(Vector3::Cross(Vector3::Forward(), Vector3::Right()), Vector3::Up());
}

TEST(TransformMathTest, LookRotationTurnsForwardOntoTheDirectionWithUpKeptUp) {
    struct Case {
        Vector3 forward;
        Vector3 heading; // Euler degrees it reads back as
    };
    // {0, 1, 1} looks up by 45 degrees, a pitch of -45 that reads back as 315. {3, 0, 3} is not of
    // unit length and still gives a plain heading of 45.
    for (const Case& c : {Case{{0, 0, 1}, {0, 0, 0}}, Case{{1, 0, 0}, {0, 90, 0}}, Case{{0, 0, -1}, {0, 180, 0}},
                          Case{{-1, 0, 0}, {0, 270, 0}}, Case{{0, 1, 1}, {315, 0, 0}}, Case{{3, 0, 3}, {0, 45, 0}}}) {
        SCOPED_TRACE(c.heading.y);
        const Quaternion turn = Quaternion::LookRotation(c.forward);
        ExpectNear(turn * Vector3::Forward(), c.forward.Normalized());
        // Only the sign is checked, because a pitched turn tilts up as well: for {0, 1, 1} its y
        // is about 0.71, not 1.
        EXPECT_GE((turn * Vector3::Up()).y, 0);
        ExpectNear(turn.EulerAngles(), c.heading);
    }
}

TEST(TransformMathTest, EulerAnglesReadBackInTheRangeFromZeroToBelow360) {
    // 450 lies a full turn above 90, and the negative angles must come back with 360 added.
    for (Vector3 degrees : {Vector3{0, -90, 0}, Vector3{0, 450, 0}, Vector3{-30, 0, 0}, Vector3{0, 0, -20}}) {
        const Vector3 read = Quaternion::Euler(degrees).EulerAngles();
        for (float angle : {read.x, read.y, read.z}) {
            EXPECT_GE(angle, 0);
            EXPECT_LT(angle, 360);
        }
    }
    EXPECT_NEAR(Quaternion::Euler({0, -90, 0}).EulerAngles().y, 270, 1e-3);
    EXPECT_NEAR(Quaternion::Euler({0, 0, -20}).EulerAngles().z, 340, 1e-3);
}

TEST(TransformMathTest, EachEulerAngleAloneReadsBackItsOwnTurn) {
    struct Case {
        Vector3 degrees;
        Vector3 read; // what X, Y and Z each give
    };
    // The last two tilt a quarter turn, where the heading takes the roll's part and the roll reads 0.
    for (const Case& c :
         {Case{{10, 20, 30}, {10, 20, 30}}, Case{{-30, 200, -20}, {330, 200, 340}}, Case{{0, 0, 0}, {0, 0, 0}},
          Case{{90, 30, 0}, {90, 30, 0}}, Case{{-90, 0, 40}, {270, 40, 0}}}) {
        SCOPED_TRACE(c.degrees.y);
        const Quaternion turn = Quaternion::Euler(c.degrees);
        EXPECT_NEAR(EulerAngle::X(turn), c.read.x, 1e-2);
        EXPECT_NEAR(EulerAngle::Y(turn), c.read.y, 1e-2);
        EXPECT_NEAR(EulerAngle::Z(turn), c.read.z, 1e-2);
    }
}

TEST(TransformMathTest, DegenerateDirectionsGiveNoNaN) {
    EXPECT_EQ(Vector3::Zero().Normalized(), Vector3::Zero());
    // A zero direction has no heading, so the result must be exactly the identity, not merely
    // close to it.
    EXPECT_EQ(Quaternion::LookRotation(Vector3::Zero()), Quaternion::Identity());
    ExpectNear(Quaternion::LookRotation(Vector3::Up()) * Vector3::Forward(), Vector3::Up());
    const Quaternion half = Quaternion::Slerp(Quaternion::Identity(), Quaternion::Euler({0, 90, 0}), 0.5f);
    EXPECT_NEAR(half.EulerAngles().y, 45, 1e-3);
}

} // namespace
