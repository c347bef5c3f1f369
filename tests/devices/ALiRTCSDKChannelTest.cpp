/*
 * Drives the voice chat bridge against a simulated engine, from the request for a room's channel
 * to leaving it. A join waits for two answers that arrive independently, the credentials from the
 * server and the Android permissions, and the tests vary which comes first, which fails and what
 * happens in between. They pump frames until a condition holds, then read the engine's recorded
 * calls, the stored "microphone" and "rtcVoice" settings, the raised events and the log. The join
 * callback writes into joinAnswers, so the size of that list tells how often it ran.
 */
#include <gtest/gtest.h>

#include "VoiceBridgeTest.h"
#include "platform/store/Settings.h"
#include "support/EventRecorder.h"
#include "support/LogCapture.h"

namespace {

constexpr const char* CHANNEL = "4711";
constexpr const char* REMOTE_A = "20001";
constexpr const char* REMOTE_B = "20002";

class ALiRTCSDKChannelTest : public VoiceBridgeTest {
protected:
    sim::VoiceChatEngine& Engine() { return android->VoiceChat(); }

    // Asks for the room's channel at once, before the permission answers are in.
    ALiRTCSDK& Join() {
        ALiRTCSDK& rtc = ALiRTCSDK::Initialize();
        // The callback holds a pointer to the fixture and appends to joinAnswers, so it counts on
        // the test object still being there when the answer comes.
        rtc.JoinRoom(CHANNEL, ROLE_ID, [this](bool isSuccess) { joinAnswers.push_back(isSuccess); });
        return rtc;
    }
    ALiRTCSDK& Joined() {
        ALiRTCSDK& rtc = Join();
        // Callers read the settings right after this, and being in the channel alone would not
        // show that the microphone choice has been stored. EXPECT is used because gtest's ASSERT
        // macros need a function that returns void.
        EXPECT_TRUE(PumpUntil([&] { return Engine().IsInChannel() && Settings::HasKey("microphone"); }, WAIT_BOUND));
        return rtc;
    }

    std::vector<bool> joinAnswers;
};

TEST_F(ALiRTCSDKChannelTest, JoinsTheRoomChannelOnceThePermissionsAreGrantedAndLeavesIt) {
    LogCapture log;
    ALiRTCSDK& rtc = Joined();
    EXPECT_EQ(android->Activity().Requested(), ALiRTCSDK::PERMISSIONS);
    EXPECT_EQ(joinAnswers, std::vector<bool>{true});
    EXPECT_TRUE(Engine().CallsBeforeInit().empty()) << "nothing reaches the engine before it has started";
    // Stops the test here if fewer than three calls were made, since the next lines index entries
    // 0 to 2.
    ASSERT_GE(Engine().Calls().size(), 3u);
    EXPECT_EQ(Engine().Calls()[0], "Init");
    EXPECT_EQ(Engine().Calls()[1], "SetAuthInfo");
    EXPECT_EQ(Engine().Calls()[2], "JoinChannel");
    EXPECT_EQ(Engine().Channel(), CHANNEL);
    EXPECT_TRUE(rtc.RtcIsInCall());
    EXPECT_TRUE(Engine().IsMicrophoneMuted()) << "without a stored choice the microphone starts off";
    // The default of -1 is neither stored state, so a missing key cannot pass as "off".
    EXPECT_EQ(Settings::GetInt("microphone", -1), 0);
    EXPECT_FALSE(Settings::HasKey("rtcVoice")) << "nobody else in the channel";
    for (const std::string& line : log.Lines())
        EXPECT_EQ(line.find(Engine().AuthToken()), std::string::npos) << line;

    rtc.LeaveRoom();
    EXPECT_FALSE(Engine().IsInChannel());
}

TEST_F(ALiRTCSDKChannelTest, ARefusedPermissionIsReportedOnceAndNoJoinWaitsForIt) {
    android->Activity().Deny("android.permission.READ_PHONE_STATE");
    LogCapture log;
    EventRecorder<const std::string&> refused{ALiRTCSDK::onPermissionRefused};
    ALiRTCSDK& rtc = Join();
    ASSERT_TRUE(PumpUntil([&] { return refused.Count() == 1 && joinAnswers.size() == 1; }, WAIT_BOUND));
    // Five more seconds of frames give a repeated report, a second join answer or a line logged at
    // each frame the time to show up in the counts below.
    PumpFor(std::chrono::seconds(5));
    EXPECT_EQ(refused.Count(), 1u);
    EXPECT_EQ(refused.Last(), "android.permission.READ_PHONE_STATE");
    EXPECT_TRUE(rtc.IsOff());
    EXPECT_TRUE(rtc.waitJoinUser.empty());
    EXPECT_EQ(log.CountContaining("voice chat stays off"), 1);
    EXPECT_LE(log.CountContaining("ALiRTCSDK: ok, "), static_cast<int>(ALiRTCSDK::PERMISSIONS.size()))
        << "the wait is logged when it changes, not at every frame";
    EXPECT_TRUE(Engine().Calls().empty());
    EXPECT_TRUE(Engine().CallsBeforeInit().empty());

    // No frame runs between this call and the check, so the callback has to be called from inside
    // JoinRoom once voice chat is off.
    rtc.JoinRoom(CHANNEL, ROLE_ID, [this](bool isSuccess) { joinAnswers.push_back(isSuccess); });
    ASSERT_EQ(joinAnswers.size(), 2u);
    EXPECT_FALSE(joinAnswers[1]) << "a later join is answered at once";
}

TEST_F(ALiRTCSDKChannelTest, CredentialsThatComeBeforeThePermissionsWaitForTheEngine) {
    // Holds the permission answers back for three seconds, which lets the credentials win the
    // race.
    android->Activity().SetPermissionAnswerSeconds(3);
    ALiRTCSDK& rtc = Join();
    // The join callback reports while the engine is still not started, so its answer must not be
    // read as being in the channel.
    ASSERT_TRUE(PumpUntil([&] { return joinAnswers.size() == 1; }, WAIT_BOUND));
    ASSERT_FALSE(rtc.IsEngineStarted()) << "the credentials came first";
    // The role id is kept here as text until the engine can take the join; an empty string means
    // that no join is waiting.
    EXPECT_EQ(rtc.waitJoinUser, std::to_string(ROLE_ID));
    ASSERT_TRUE(PumpUntil([&] { return Engine().IsInChannel(); }, WAIT_BOUND));
    EXPECT_TRUE(Engine().CallsBeforeInit().empty());
    EXPECT_EQ(Engine().Channel(), CHANNEL);
}

TEST_F(ALiRTCSDKChannelTest, ALeaveBeforeThePermissionsAreInClearsTheWaitingJoin) {
    ALiRTCSDK& rtc = Join();
    // The leave has to meet a join that is already waiting. Left earlier, there would be nothing
    // to clear and the test would prove nothing.
    ASSERT_TRUE(PumpUntil([&] { return !rtc.waitJoinUser.empty(); }, WAIT_BOUND));
    rtc.LeaveRoom();
    ASSERT_TRUE(PumpUntil([&] { return rtc.IsEngineStarted(); }, WAIT_BOUND));
    // Gives a leftover join a second to reach the engine. The list must then hold "Init" alone,
    // with no "SetAuthInfo" or "JoinChannel" after it.
    PumpFor(std::chrono::seconds(1));
    EXPECT_EQ(Engine().Calls(), std::vector<std::string>{"Init"});
}

TEST_F(ALiRTCSDKChannelTest, AJoinWhoseBridgeIsGoneBeforeTheAnswerEndsAsFailed) {
    ALiRTCSDK& rtc = Join();
    // rtc is not used after this line, because the component goes with its object. The request is
    // already on its way, and its answer must still reach the callback.
    Object::Destroy(rtc.gameObject());
    ASSERT_TRUE(PumpUntil([&] { return joinAnswers.size() == 1; }, WAIT_BOUND));
    EXPECT_FALSE(joinAnswers[0]);
    EXPECT_FALSE(ALiRTCSDK::IsValid());
    EXPECT_FALSE(Engine().IsInChannel());
    // Shows that the request did go out once, so the failed answer comes from the bridge being
    // gone and not from a request that was never sent.
    EXPECT_EQ(SentTo(VOICE_PATH), 1u);
}

TEST_F(ALiRTCSDKChannelTest, AnExpiredTokenFailsTheJoinAndStoresNoSwitch) {
    Engine().SetTokenExpired(true);
    LogCapture log;
    Join();
    // The awaited text says that joining the channel failed. It is matched literally, so rewording
    // the log message breaks this wait.
    ASSERT_TRUE(PumpUntil([&] { return log.Contains("rtcsdk 加入频道失败"); }, WAIT_BOUND));
    EXPECT_FALSE(Engine().IsInChannel());
    // A successful join writes this key, so its absence shows that the steps after a join did not
    // run.
    EXPECT_FALSE(Settings::HasKey("microphone"));
}

TEST_F(ALiRTCSDKChannelTest, VoicesTurnOnAndOffForEveryRemoteRider) {
    // Both riders are present before the join, so the bridge meets them on entry. That is why
    // "rtcVoice" is stored as 0 here, while it stays absent when nobody else is in the channel.
    Engine().AddRemoteRider(REMOTE_A);
    Engine().AddRemoteRider(REMOTE_B);
    ALiRTCSDK& rtc = Joined();
    EXPECT_TRUE(Engine().IsVoiceMuted(REMOTE_A));
    EXPECT_TRUE(Engine().IsVoiceMuted(REMOTE_B));
    EXPECT_EQ(Settings::GetInt("rtcVoice", -1), 0);

    EventRecorder<bool> voices{ALiRTCSDK::onVoiceEnable};
    struct Case {
        bool enable;
        bool isMuted;
    };
    // Two switches for two riders give the four events counted below, one for each call that
    // changes a rider.
    for (const Case& c : {Case{true, false}, Case{false, true}}) {
        SCOPED_TRACE(c.enable);
        for (const char* rider : {REMOTE_A, REMOTE_B})
            rtc.RtcEnableVoice(rider, c.enable);
        EXPECT_EQ(Engine().IsVoiceMuted(REMOTE_A), c.isMuted);
        EXPECT_EQ(Engine().IsVoiceMuted(REMOTE_B), c.isMuted);
        EXPECT_EQ(Settings::GetInt("rtcVoice", -1), c.enable ? 1 : 0);
    }
    EXPECT_EQ(voices.Count(), 4u);

    rtc.RtcEnableVoice(REMOTE_A, false);
    EXPECT_EQ(voices.Count(), 4u) << "already off for that rider";

    // The last switch was off, so a rider who arrives now has to be muted without a further call
    // from the test.
    const std::string late = "20003";
    Engine().AddRemoteRider(late);
    ASSERT_TRUE(PumpUntil([&] { return Engine().IsVoiceMuted(late); }, WAIT_BOUND)) << "the switch reaches newcomers";
}

TEST_F(ALiRTCSDKChannelTest, AnEngineRefusalKeepsTheSwitchAndReportsIt) {
    Engine().AddRemoteRider(REMOTE_A);
    ALiRTCSDK& rtc = Joined();
    Engine().SetMuteVoiceFails(true);
    EventRecorder<bool> voices{ALiRTCSDK::onVoiceEnable};
    rtc.RtcEnableVoice(REMOTE_A, true);
    ASSERT_EQ(voices.Count(), 1u);
    // Voices were off since the join and the engine refused to turn them on, so the event carries
    // false, the state that still holds, and not the true that was asked for.
    EXPECT_FALSE(voices.All().front()) << "the stored state";
    EXPECT_EQ(Settings::GetInt("rtcVoice", -1), 0);

    EventRecorder<bool> microphones{ALiRTCSDK::onMicrophoneEnable};
    rtc.RtcEnableMicrophone(false);
    EXPECT_EQ(microphones.Count(), 0u) << "already off";
    rtc.RtcEnableMicrophone(true);
    EXPECT_EQ(microphones.Count(), 1u);
    EXPECT_FALSE(Engine().IsMicrophoneMuted());
}

TEST_F(ALiRTCSDKChannelTest, AnEngineThatThrowsLeavesVoiceChatOffWithoutEndingTheRide) {
    // Set before the join, so that the very first call into the engine already throws.
    Engine().SetThrowsOnEveryCall(true);
    LogCapture log;
    ALiRTCSDK& rtc = Join();
    ASSERT_TRUE(PumpUntil([&] { return rtc.IsOff(); }, WAIT_BOUND));
    EXPECT_TRUE(log.Contains("ALiRTCSDK: no engine, voice chat stays off"));
    EXPECT_FALSE(rtc.RtcIsInCall());
    // With the engine off, these calls answer with their failure values, and no exception may
    // reach the caller.
    EXPECT_EQ(rtc.RtcEnableSpeakerphone(true), -1);
    EXPECT_FALSE(rtc.RtcGetOnlineRemoteUsers());
}

TEST_F(ALiRTCSDKChannelTest, GarbageNoticesAreLoggedAndChangeNothing) {
    ALiRTCSDK& rtc = Joined();
    Engine().AddRemoteRider(REMOTE_A);
    Step();
    const char* METHODS[] = {"OnJoinChannelNotify",  "OnRemoteUserOnLineNotify",
                             "OnLeaveChannelNotify", "OnRemoteUserOffLineNotify",
                             "OnByeNotify",          "OnOccurErrorNotify"};
    // An empty text, plain words, JSON that breaks off inside an array, and bytes that are not
    // valid UTF-8.
    const char* TEXTS[] = {"", "garbage", "{\"x\": [", "\xff\xfe"};
    for (const char* method : METHODS)
        for (const char* text : TEXTS) {
            SCOPED_TRACE(std::string(method) + " " + text);
            Engine().SendRaw(method, text);
            // Each of the 24 combinations gets its own frame, so the trace above names the notice
            // that caused a failure.
            Step();
        }
    // The leave and bye notices are among those sent, so still being in the call shows that an
    // unreadable one is not taken for a real one.
    EXPECT_TRUE(rtc.RtcIsInCall());
    EXPECT_EQ(Settings::GetInt("microphone", -1), 0);
}

} // namespace
