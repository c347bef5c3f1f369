#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../devices/DeviceTest.h"
#include "../server/DataHubTest.h"
#include "devices/ALiNuiSDK.h"
#include "devices/ALiRTCSDK.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "shell/MyApplication.h"

namespace {

// The application object alone links the speech and voice chat bridges to the permission
// requests of the simulated activity and to the data hub's credential fetch on the stand-in.
class MyApplicationVoiceLinksTest : public DeviceTestOn<DataHubTest> {
protected:
    MyApplicationVoiceLinksTest() {
        // The simulated device comes first, so that it is already there when the component is
        // added.
        Android();
        application = Ref<GameObject>(&GameObject::Create("Application"));
        application->AddComponent<MyApplication>();
    }

    Ref<GameObject> application;
};

TEST_F(MyApplicationVoiceLinksTest, TheRoomChannelIsJoinedOnceTheActivityGrantsThePermissions) {
    ALiRTCSDK& rtc = ALiRTCSDK::Initialize();
    // A list rather than a flag: a join answered twice would fail the comparison below as well.
    std::vector<bool> joinAnswers;
    rtc.JoinRoom("4711", ROLE_ID, [&](bool isSuccess) { joinAnswers.push_back(isSuccess); });
    sim::VoiceChatEngine& engine = android->VoiceChat();
    ASSERT_TRUE(PumpUntil([&] { return engine.IsInChannel(); }, WAIT_BOUND));
    EXPECT_EQ(android->Activity().Requested(), ALiRTCSDK::PERMISSIONS);
    EXPECT_EQ(joinAnswers, std::vector<bool>{true});
    EXPECT_EQ(engine.Channel(), "4711");
    rtc.LeaveRoom();
}

TEST_F(MyApplicationVoiceLinksTest, TheRoomIsLeftOnceWhileTheApplicationIsAwayAndJoinedAgainOnReturn) {
    ALiRTCSDK& rtc = ALiRTCSDK::Initialize();
    rtc.JoinRoom("4711", ROLE_ID, {});
    sim::VoiceChatEngine& engine = android->VoiceChat();
    ASSERT_TRUE(PumpUntil([&] { return engine.IsInChannel(); }, WAIT_BOUND));
    // Both counters run over the engine's whole call list, so a join count of 2 later on means the
    // first join plus one return.
    const auto leaves = [&] { return std::count(engine.Calls().begin(), engine.Calls().end(), "LeaveChannel"); };
    const auto joins = [&] { return std::count(engine.Calls().begin(), engine.Calls().end(), "JoinChannel"); };
    ASSERT_EQ(joins(), 1);

    // Going away raises two notices, and either could trigger the leave; together they must cause
    // only one. The return raises them in the reverse order and must likewise join only once.
    Application::OnFocus().Raise(false);
    Application::OnPause().Raise(true);
    ASSERT_TRUE(PumpUntil([&] { return !engine.IsInChannel(); }, WAIT_BOUND)) << "no open microphone in the background";
    EXPECT_EQ(leaves(), 1) << "left once for both notices";

    Application::OnPause().Raise(false);
    Application::OnFocus().Raise(true);
    ASSERT_TRUE(PumpUntil([&] { return engine.IsInChannel(); }, WAIT_BOUND)) << "back in the call";
    EXPECT_EQ(engine.Channel(), "4711");
    EXPECT_EQ(joins(), 2);

    rtc.LeaveRoom(); // the rider's own leave: a later return joins nothing
    ASSERT_TRUE(PumpUntil([&] { return !engine.IsInChannel(); }, WAIT_BOUND));
    Application::OnPause().Raise(true);
    Application::OnPause().Raise(false);
    PumpFor(std::chrono::seconds(1)); // the voice engine answers within 0.2 s
    EXPECT_FALSE(engine.IsInChannel());
    EXPECT_EQ(joins(), 2);
}

TEST_F(MyApplicationVoiceLinksTest, TheSpeechCredentialsComeFromTheDataHub) {
    ASSERT_TRUE(ALiNuiSDK::tokenSource);
    bool isAnswered = false;
    bool isFetched = false;
    ALiNuiSDK::tokenSource([&](bool success, const AliNuiAuthData* credentials) {
        isAnswered = true;
        isFetched = success && credentials;
    });
    ASSERT_TRUE(PumpUntil([&] { return isAnswered; }, WAIT_BOUND));
    EXPECT_TRUE(isFetched);
}

TEST_F(MyApplicationVoiceLinksTest, TheLinksGoWithTheApplicationObject) {
    // Asserted before the destruction, so that the checks below show links being removed and not
    // links that were never made.
    ASSERT_TRUE(ALiNuiSDK::tokenSource);
    ASSERT_TRUE(ALiRTCSDK::links.requestPermission);
    Object::Destroy(*application);
    // The frame lets the destruction take effect before the links are read.
    Step();
    EXPECT_FALSE(ALiNuiSDK::tokenSource);
    EXPECT_FALSE(ALiRTCSDK::links.requestPermission);
    EXPECT_FALSE(ALiRTCSDK::links.permissionAnswers);
    EXPECT_FALSE(ALiRTCSDK::links.tokenSource);
}

} // namespace
