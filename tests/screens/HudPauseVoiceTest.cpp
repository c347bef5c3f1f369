#include <chrono>
#include <memory>
#include <string>

#include "HudRaceFixture.h"
#include "base/RestartNotice.h"
#include "devices/ALiRTCSDK.h"
#include "platform/store/Settings.h"
#include "platform/ui/Toggle.h"
#include "screens/ride/GamePauseUI.h"
#include "shell/MyApplication.h"
#include "sim/SimulatedAndroid.h"
#include "standin/DataRoutes.h"
#include "support/Standin.h"
#include "transport/HttpUtility.h"

namespace {

using namespace std::chrono_literals;

// The pause dialog's voice switches in a friend race, over the real voice bridge without a
// call: they show the stored switches, follow the bridge's answers and send nothing while no
// call is in progress.
class HudPauseVoiceTest : public HudRaceFixture {
protected:
    void PauseTheFriendRace() {
        RideOf(GameType::FriendPK, 5002);
        AddRider(USER_ID, "rider", 0);
        Ready();
        ASSERT_TRUE(Tap("GameUI", "pause"));
        ASSERT_TRUE(StepUntil([&] { return CanTap("GamePauseUI", "back"); }, 5s));
    }
    static GamePauseUI& Dialog() { return *GameObject::Find("GamePauseUI")->GetComponent<GamePauseUI>(); }
};

TEST_F(HudPauseVoiceTest, TheSwitchesShowTheStoredChoicesAndFollowTheBridgesAnswers) {
    struct Case {
        int microphone;
        int voice;
    };
    ALiRTCSDK::Initialize();
    for (const Case c : {Case{1, 0}, Case{0, 1}}) {
        SCOPED_TRACE(std::to_string(c.microphone) + std::to_string(c.voice));
        Settings::SetInt(ALiRTCSDK::MICROPHONE_KEY, c.microphone);
        Settings::SetInt(ALiRTCSDK::VOICE_KEY, c.voice);
        PauseTheFriendRace();
        EXPECT_TRUE(IsShown("GamePauseUI", "Tip")) << "the friend race's panel";
        EXPECT_EQ(TextOf("GamePauseUI", "Tip/tip_content"), "好友PK赛暂停");
        EXPECT_TRUE(IsShown("GamePauseUI", "voice/microphone/tgl_microphone"));
        EXPECT_TRUE(IsShown("GamePauseUI", "voice/speaker/tgl_voice"));
        EXPECT_EQ(Dialog().tgl_microphone->isOn(), c.microphone != 0);
        EXPECT_EQ(Dialog().tgl_voice->isOn(), c.voice != 0);

        // The bridge tells the switch in force, and the dialog shows it.
        ALiRTCSDK::onMicrophoneEnable.Raise(c.microphone == 0);
        ALiRTCSDK::onVoiceEnable.Raise(c.voice == 0);
        EXPECT_EQ(Dialog().tgl_microphone->isOn(), c.microphone == 0);
        EXPECT_EQ(Dialog().tgl_voice->isOn(), c.voice == 0);

        // Without a call the rider's taps change the switches on show and nothing stored.
        ASSERT_TRUE(Tap("GamePauseUI", "voice/speaker/tgl_voice"));
        ASSERT_TRUE(Tap("GamePauseUI", "voice/microphone/tgl_microphone"));
        EXPECT_EQ(Dialog().tgl_voice->isOn(), c.voice != 0);
        EXPECT_EQ(Settings::GetInt(ALiRTCSDK::MICROPHONE_KEY, -1), c.microphone);
        EXPECT_EQ(Settings::GetInt(ALiRTCSDK::VOICE_KEY, -1), c.voice);

        ASSERT_TRUE(Tap("GamePauseUI", "back"));
        StepFor(0.5s);
        Object::Destroy(controller->gameObject());
        Screen("GameUI")->GetComponent<GameUI>()->Close();
        StepFor(0.5s);
    }
}

// The same switches during a live call: the real voice bridge in the simulated voice engine's
// channel, its credentials from the stand-in, another rider in the call.
class HudPauseVoiceCallTest : public HudPauseVoiceTest {
protected:
    static constexpr const char* CHANNEL = "4711";
    static constexpr const char* REMOTE = "20001";

    HudPauseVoiceCallTest() {
        const std::string token = "standin-game-token-" + std::to_string(USER_ID);
        EXPECT_TRUE(standin::DataRoutes::AddSession(*server, token, USER_ID));
        AccountManager::Instance()->current->token = token;
        HttpUtility::Initialize().Select(server->GameApiUrl(), server->AccountApiUrl());
        // The application object links the bridge's permissions and credentials.
        GameObject::Create("Application").AddComponent<MyApplication>();
    }
    ~HudPauseVoiceCallTest() override {
        RestartNotice().Raise();
        Step();
        android.reset();
    }
    sim::VoiceChatEngine& Engine() { return android->VoiceChat(); }

    Standin server{{.dataRoutes = Standin::ShippedFixtures("data")}};
    std::unique_ptr<sim::SimulatedAndroid> android = std::make_unique<sim::SimulatedAndroid>();
};

TEST_F(HudPauseVoiceCallTest, TheSwitchesTurnTheOtherRidersVoiceAndTheMicrophoneInTheCall) {
    Settings::SetInt(ALiRTCSDK::MICROPHONE_KEY, 1);
    Settings::SetInt(ALiRTCSDK::VOICE_KEY, 1);
    Engine().AddRemoteRider(REMOTE);
    ALiRTCSDK::Initialize();
    DataHandler::Instance()->ChampionData().roomId = CHANNEL; // the friend race joins its room's channel
    RideOf(GameType::FriendPK, 5002);
    AddRider(USER_ID, "rider", 0);
    Ready();
    // Real HTTP for the credentials on a loopback server: a real-time bound for a loaded machine.
    ASSERT_TRUE(StepUntil([&] { return Engine().IsInChannel() && !Engine().IsVoiceMuted(REMOTE); }, 30s));
    EXPECT_EQ(Engine().Channel(), CHANNEL);
    ASSERT_FALSE(Engine().IsMicrophoneMuted());
    ASSERT_TRUE(Tap("GameUI", "pause"));
    ASSERT_TRUE(StepUntil([&] { return CanTap("GamePauseUI", "back"); }, 5s));
    ASSERT_TRUE(Dialog().tgl_voice->isOn());
    ASSERT_TRUE(Dialog().tgl_microphone->isOn());

    ASSERT_TRUE(Tap("GamePauseUI", "voice/speaker/tgl_voice"));
    StepFor(0.5s);
    EXPECT_TRUE(Engine().IsVoiceMuted(REMOTE)) << "the other rider is no longer heard";
    EXPECT_FALSE(Dialog().tgl_voice->isOn());
    EXPECT_EQ(Settings::GetInt(ALiRTCSDK::VOICE_KEY, -1), 0);
    ASSERT_TRUE(Tap("GamePauseUI", "voice/microphone/tgl_microphone"));
    StepFor(0.5s);
    EXPECT_TRUE(Engine().IsMicrophoneMuted());
    EXPECT_EQ(Settings::GetInt(ALiRTCSDK::MICROPHONE_KEY, -1), 0);

    ASSERT_TRUE(Tap("GamePauseUI", "voice/speaker/tgl_voice"));
    ASSERT_TRUE(Tap("GamePauseUI", "voice/microphone/tgl_microphone"));
    StepFor(0.5s);
    EXPECT_FALSE(Engine().IsVoiceMuted(REMOTE));
    EXPECT_FALSE(Engine().IsMicrophoneMuted());
    EXPECT_EQ(Settings::GetInt(ALiRTCSDK::VOICE_KEY, -1), 1);
    EXPECT_EQ(Settings::GetInt(ALiRTCSDK::MICROPHONE_KEY, -1), 1);
}

} // namespace
