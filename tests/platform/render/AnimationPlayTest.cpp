/*
 * Checks how an animation component moves clip weights, its queue and clip time. Most tests
 * advance it by hand with exact seconds; the last one lets engine frames do it. The fixture's
 * three clips give name, length in seconds and whether the clip loops.
 */
#include <gtest/gtest.h>

#include "platform/render/Animation.h"
#include "support/EngineTest.h"

namespace {

class AnimationPlayTest : public EngineTest {
protected:
    Animation& anim = AddObjectWith<Animation>("skeleton");

    AnimationPlayTest() {
        anim.AddClip({"Idle", 2, true});
        anim.AddClip({"Wave", 1, false});
        anim.AddClip({"Bow", 0.5f, false});
    }
};

TEST_F(AnimationPlayTest, PlayStopsTheOthersAndStartsTheClipAtFullWeight) {
    anim.Play("Wave");
    anim.Play("Idle");
    EXPECT_TRUE(anim.IsPlaying("Idle"));
    EXPECT_FALSE(anim.IsPlaying("Wave"));
    EXPECT_EQ(anim.GetState("Idle")->weight, 1);
    EXPECT_FALSE(anim.Play("Nothing"));
}

TEST_F(AnimationPlayTest, CrossFadeMovesTheWeightsOverTheFadeLengthAndSwitchesTheOldClipOff) {
    anim.Play("Idle");
    ASSERT_TRUE(anim.CrossFade("Wave", 0.5f));
    // Half of the 0.5 s fade, so both weights stand at 0.5.
    anim.Advance(0.25f);
    EXPECT_FLOAT_EQ(anim.GetState("Wave")->weight, 0.5f);
    EXPECT_FLOAT_EQ(anim.GetState("Idle")->weight, 0.5f);
    anim.Advance(0.25f);
    EXPECT_FLOAT_EQ(anim.GetState("Wave")->weight, 1);
    EXPECT_FALSE(anim.IsPlaying("Idle"));
}

TEST_F(AnimationPlayTest, AQueuedClipStartsWhenThePlayingOnesHaveCompleted) {
    anim.Play("Wave");
    anim.PlayQueued("Bow");
    anim.PlayQueued("Idle");
    // Wave lasts 1 s: at 0.9 s it still plays, at 1.1 s it is over and Bow has started. Bow lasts
    // 0.5 s, so 0.6 s more ends it.
    anim.Advance(0.9f);
    EXPECT_FALSE(anim.IsPlaying("Bow"));
    anim.Advance(0.2f);
    EXPECT_TRUE(anim.IsPlaying("Bow"));
    EXPECT_FALSE(anim.IsPlaying("Wave"));
    anim.Advance(0.6f);
    EXPECT_TRUE(anim.IsPlaying("Idle"));
    EXPECT_EQ(anim.QueuedCount(), 0u);
    anim.Advance(5); // a looping clip never completes
    EXPECT_TRUE(anim.IsPlaying("Idle"));
    EXPECT_LT(anim.GetState("Idle")->time, 2);
}

TEST_F(AnimationPlayTest, TheFrameStepMovesTimeAtEachStatesSpeed) {
    anim.Play("Idle");
    anim.GetState("Idle")->speed = 0.5f;
    // Thirty frames are one second of engine time, which at half speed moves the clip by 0.5 s.
    Step(30);
    EXPECT_NEAR(anim.GetState("Idle")->time, 0.5f, 1e-3f);
}

} // namespace
