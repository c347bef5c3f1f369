/*
 * Starts rides through the shell and checks which voice bridge exists while each one runs. Both
 * tests open the home screen once, then take the ride types in turn: destroy a leftover bridge,
 * step a frame, start the ride, look at both bridges and end the ride before the next type. The
 * bridges are reached through static instances, so a case proves something only if the one before
 * it has left nothing behind.
 */
#include <chrono>

#include "SceneFlowTest.h"
#include "devices/ALiNuiSDK.h"
#include "devices/ALiRTCSDK.h"

namespace {

using namespace std::chrono_literals;

// The speech bridge comes with the course rides, the voice-chat bridge with the races between
// riders; other rides make neither.
TEST_F(SceneFlowTest, EachRideMakesTheVoiceBridgeItTalksThrough) {
    struct Case {
        const char* what;
        GameType type;
        std::int64_t gameID;
        std::int64_t pilotID;
        bool isSpeech;
    };
    const Case CASES[] = {
        {"FTP", GameType::FTP, 2004, 3004, false},
        {"Training", GameType::Training, 2004, 3004, false},
        {"Grade", GameType::Grade, 1, 0, false},
        {"Course", GameType::Course, 1001, 3001, true},
        {"DiyCourse", GameType::DiyCourse, 1006, 3004, true},
    };
    EnterHome();
    Screen("HomeUI")->GetComponent<UIView>()->Close();
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        // A speech bridge still there from the course case would pass for one that the next ride
        // had made.
        if (ALiNuiSDK* speech = ALiNuiSDK::Instance())
            GameObject::Destroy(speech->gameObject());
        Step();
        ASSERT_TRUE(Ride(c.type, c.gameID, c.pilotID));
        EXPECT_EQ(ALiNuiSDK::IsValid(), c.isSpeech);
        EXPECT_FALSE(ALiRTCSDK::IsValid()) << "no race between riders";
        ASSERT_TRUE(root().EndGame(HomeTask::Task::None));
        ASSERT_TRUE(StepUntilSettled());
    }
}

} // namespace

namespace {

TEST_F(SceneFlowTest, ARaceBetweenRidersMakesTheVoiceChatBridgeBeforeItsSceneLoads) {
    EnterHome();
    for (GameType type : {GameType::FriendPK, GameType::TeamPK}) {
        SCOPED_TRACE(static_cast<int>(type));
        if (ALiRTCSDK* voice = ALiRTCSDK::Instance())
            GameObject::Destroy(voice->gameObject());
        Step();
        ASSERT_FALSE(ALiRTCSDK::IsValid());
        bool isPrepared = false;
        // Subscribed before StartGame, so that the notice cannot come before someone listens.
        Subscription prepared = GameController::onPrepared.Subscribe([&] { isPrepared = true; });
        ASSERT_TRUE(root().StartGame(type, 5001, 0));
        EXPECT_TRUE(StepUntil([] { return ALiRTCSDK::IsValid(); }, 5s));
        EXPECT_FALSE(ALiNuiSDK::IsValid()) << "no speech in a race";
        ASSERT_TRUE(StepUntil([&] { return isPrepared; }, 30s));
        // The ride is told to go on only once it is prepared, and the loading screen has to be
        // gone before the ride is ended.
        GameController::Instance()->GameReady();
        ASSERT_TRUE(StepUntil([&] { return !Screen("LoadUI"); }, 5s));
        ASSERT_TRUE(root().EndGame(HomeTask::Task::None));
        ASSERT_TRUE(StepUntilSettled());
    }
}

} // namespace
