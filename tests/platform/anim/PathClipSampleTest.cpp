/*
 * These tests sample path clips, which are lists of keys with a time, a position and a rotation. A
 * clip is made from keys in code or parsed from JSON; either way gives a Result, and the finished
 * clip is shared as const. Sample interpolates between the keys around the given time and holds
 * the first or last key outside the range. SamplePosition gives the position alone, and SampleOnto
 * writes the pose to a game object.
 */
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/anim/PathClip.h"
#include "platform/core/GameObject.h"
#include "support/EngineTest.h"

namespace {

// A straight clip along +z, 10 m a clip second, turning 90 degrees to the right over its second half.
std::shared_ptr<const PathClip> Straight() {
    std::vector<PathClip::Key> keys = {
        {0, {0, 0, 0}, Quaternion::Identity()},
        {1, {0, 0, 10}, Quaternion::Identity()},
        {2, {0, 2, 20}, Quaternion::Euler({0, 90, 0})},
    };
    Result<std::shared_ptr<const PathClip>> clip = PathClip::FromKeys(std::move(keys), "straight");
    // An EXPECT, because ASSERT macros return without a value and so cannot be used in a function
    // that returns one.
    EXPECT_TRUE(clip);
    return *clip;
}

TEST(PathClipSampleTest, InterpolatesBetweenTheTwoNeighbouringKeysAndHoldsTheEnds) {
    std::shared_ptr<const PathClip> clip = Straight();
    EXPECT_FLOAT_EQ(clip->Length(), 2);
    struct Case {
        float time;
        Vector3 position;
        float heading;
    };
    // At 1.5 the clip is halfway between its second and third key: the height goes from 0 to 2 and
    // gives 1, z goes from 10 to 20 and gives 15, and the heading is 45 of 90 degrees. Times -3
    // and 7 lie outside the clip and give the end keys.
    for (const Case& c :
         {Case{0, {0, 0, 0}, 0}, Case{0.25f, {0, 0, 2.5f}, 0}, Case{1, {0, 0, 10}, 0}, Case{1.5f, {0, 1, 15}, 45},
          Case{2, {0, 2, 20}, 90}, Case{-3, {0, 0, 0}, 0}, Case{7, {0, 2, 20}, 90}}) {
        SCOPED_TRACE(c.time);
        const PathClip::Pose pose = clip->Sample(c.time);
        EXPECT_NEAR(pose.position.x, c.position.x, 1e-4);
        EXPECT_NEAR(pose.position.y, c.position.y, 1e-4);
        EXPECT_NEAR(pose.position.z, c.position.z, 1e-4);
        EXPECT_NEAR(pose.rotation.EulerAngles().y, c.heading, 1e-2);
    }
}

// Compared for equality and not within a tolerance, so both functions must reach the same numbers.
// The times include points close to a key, points outside the clip and a time that is not a
// number.
TEST(PathClipSampleTest, ThePositionAloneIsExactlyTheFullSamplesPosition) {
    std::shared_ptr<const PathClip> clip = Straight();
    for (float time : {0.0f, 0.1f, 0.25f, 0.999f, 1.0f, 1.3f, 1.5f, 1.99f, 2.0f, -3.0f, 7.0f,
                       std::numeric_limits<float>::quiet_NaN()}) {
        SCOPED_TRACE(time);
        EXPECT_EQ(clip->SamplePosition(time), clip->Sample(time).position);
    }
}

class PathClipOntoObjectTest : public EngineTest {};

// The pose is written relative to the parent. The local x is 0, so the world x is the parent's
// 100. After the 90 degree turn the forward axis points along +x and no longer along +z.
TEST_F(PathClipOntoObjectTest, SetsTheObjectsLocalPlaceAndTurn) {
    GameObject& parent = GameObject::Create("Parent");
    parent.transform.localPosition = {100, 0, 0};
    GameObject& target = GameObject::Create("Target", parent);
    Straight()->SampleOnto(target, 2);
    EXPECT_EQ(target.transform.localPosition, (Vector3{0, 2, 20}));
    EXPECT_NEAR(target.transform.Forward().x, 1, 1e-4);
    EXPECT_NEAR(target.transform.Position().x, 100, 1e-4);
}

TEST(PathClipSampleTest, ReadsTheTextFormWithRotationsAsQuaternionsOrEulerDegrees) {
    // The quaternion is in the order x, y, z, w: 0.7071068 is the sine and cosine of 45 degrees,
    // half the angle, so this is a turn of 90 degrees about y. The first key shows that a rotation
    // may be left out.
    Result<std::shared_ptr<const PathClip>> clip = PathClip::Parse(
        R"({"keys": [{"t": 0, "p": [0, 0, 0]}, {"t": 1, "p": [1, 0, 0], "r": [0, 0.7071068, 0, 0.7071068]},
                     {"t": 2, "p": [2, 0, 0], "e": [0, 180, 0]}]})",
        "text");
    ASSERT_TRUE(clip) << clip.error().message;
    EXPECT_EQ((*clip)->KeyCount(), 3u);
    EXPECT_NEAR((*clip)->Sample(1).rotation.EulerAngles().y, 90, 1e-2);
    EXPECT_NEAR((*clip)->Sample(2).rotation.EulerAngles().y, 180, 1e-2);
}

TEST(PathClipSampleTest, RefusesTextsThatAreNoClip) {
    // Besides texts of the wrong shape, these break the rules for keys: the first must be at time
    // 0, times must rise strictly, so an equal time is refused like a smaller one, a rotation must
    // not be all zeros, and 1e300 does not fit into a float.
    for (const char* text : {
             "",
             "[]",
             "{}",
             R"({"keys": []})",
             R"({"keys": 3})",
             R"({"keys": [{"t": 1, "p": [0, 0, 0]}]})",
             R"({"keys": [{"t": 0, "p": [0, 0]}])",
             R"({"keys": [{"t": 0, "p": [0, 0, "x"]}]})",
             R"({"keys": [{"t": 0, "p": [0, 0, 0]}, {"t": 0, "p": [1, 0, 0]}]})",
             R"({"keys": [{"t": 0, "p": [0, 0, 0]}, {"t": 2, "p": [1, 0, 0]}, {"t": 1, "p": [2, 0, 0]}]})",
             R"({"keys": [{"t": 0, "p": [0, 0, 0], "r": [0, 0, 0, 0]}]})",
             R"({"keys": [{"t": 0, "p": [1e300, 0, 0]}]})",
             R"({"keys": [{"p": [0, 0, 0]}]})",
         }) {
        SCOPED_TRACE(text);
        Result<std::shared_ptr<const PathClip>> clip = PathClip::Parse(text, "bad");
        ASSERT_FALSE(clip);
        EXPECT_NE(clip.error().message.find("bad"), std::string::npos) << "names the clip";
    }
}

// With one key there is no second one to interpolate towards, and the length is 0. Times before,
// at and after the key must all give its position.
TEST(PathClipSampleTest, AClipOfOneKeyHasLengthZeroAndSamplesThatKey) {
    Result<std::shared_ptr<const PathClip>> clip =
        PathClip::FromKeys({{0, {3, 4, 5}, Quaternion::Identity()}}, "point");
    ASSERT_TRUE(clip);
    EXPECT_EQ((*clip)->Length(), 0);
    for (float time : {-1.0f, 0.0f, 5.0f})
        EXPECT_EQ((*clip)->Sample(time).position, (Vector3{3, 4, 5}));
}

} // namespace
