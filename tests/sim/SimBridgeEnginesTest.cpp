/*
 * Checks the simulated Java side of a smart bike, a voice engine and a speech engine, called by
 * class and method name as a bridge would call them. Answers do not come back from the calls
 * alone: many arrive later as messages, pairs of a method name and a text, which the listener on
 * the "Bridge" object collects while the test steps time forward. The tests steer the simulation
 * through rider profiles, spoken text and named faults. An engine is given the listener's object
 * name in Init before its other calls are expected to work.
 */
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/android/JavaClass.h"
#include "platform/core/Component.h"
#include "sim/SimulatedAndroid.h"
#include "support/EngineTest.h"

namespace {

// Stands where a bridge listens.
class Listener final : public Component {
public:
    // Kept in order of arrival, so front and back are the oldest and the newest message.
    std::vector<std::pair<std::string, std::string>> received;
    // Accepts any method name, so an unexpected message is recorded too and shows up in the
    // checks.
    bool ReceiveMessage(const std::string& method, const std::string& text) override {
        received.emplace_back(method, text);
        return true;
    }
};

class SimBridgeEnginesTest : public EngineTest {
protected:
    sim::SimulatedAndroid android;
    // The object's name has to equal the one the tests pass to Init, since messages are addressed
    // by it.
    Listener& listener = AddObjectWith<Listener>("Bridge");
};

TEST_F(SimBridgeEnginesTest, TheSmartBikeStartsReportsStepsAndTakesTheLoadLevel) {
    android.Rider().cadence = sim::Profile::Constant(90);
    android::JavaClass sdk{sim::PartnerSmartBike::CLASS_NAME};
    ASSERT_TRUE(sdk.CallStatic("Init", "Bridge", "key"));
    Result<android::JavaObject> early = sdk.CallStatic<android::JavaObject>("getInstance");
    // The call itself succeeds and hands back a null object, which is different from a failed
    // call.
    ASSERT_TRUE(early);
    EXPECT_TRUE(early->IsNull()) << "no bike before the start";
    ASSERT_TRUE(StepUntil([&] { return !listener.received.empty(); }, std::chrono::seconds(1)));
    EXPECT_EQ(listener.received[0], std::make_pair(std::string("onInit"), std::string("success")));

    Result<android::JavaObject> bike = sdk.CallStatic<android::JavaObject>("getInstance");
    ASSERT_TRUE(bike && !bike->IsNull());
    ASSERT_TRUE(bike->Call("setLoadLevel", 4));
    EXPECT_EQ(*bike->Call<std::int32_t>("getLoadLevel"), 4);
    StepFor(std::chrono::seconds(4));
    // Refers into the listener's list, so time must not be stepped while these names are in use: a
    // new message could move the elements.
    const auto& [method, text] = listener.received.back();
    ASSERT_EQ(method, "onStatus");
    const nlohmann::json status = nlohmann::json::parse(text);
    EXPECT_EQ(status["rpm"], 90);
    EXPECT_EQ(status["obstacle"], 4);
    // 4 s at 90 turns a minute make 360 / 60 = 6 steps. The multiplication comes first because 90
    // / 60 in whole numbers would be 1.
    EXPECT_EQ(status["stepCount"], 4 * 90 / 60);
}

TEST_F(SimBridgeEnginesTest, TheVoiceEngineRefusesEveryCallBeforeInit) {
    Result<android::JavaObject> engine =
        android::JavaClass(sim::VoiceChatEngine::CLASS_NAME).CallStatic<android::JavaObject>("getInstance");
    ASSERT_TRUE(engine && !engine->IsNull());
    struct Case {
        const char* method;
        // Lambdas without captures convert to this plain function pointer, which lets each row
        // bring its own arguments.
        Result<void> (*call)(const android::JavaObject&);
    };
    const Case CASES[] = {
        {"JoinChannel", [](const android::JavaObject& e) { return e.Call("JoinChannel", "10001"); }},
        {"LeaveChannel", [](const android::JavaObject& e) { return e.Call("LeaveChannel"); }},
        {"MuteMicrophone", [](const android::JavaObject& e) { return e.Call("MuteMicrophone", true, true); }},
        {"MuteVoice", [](const android::JavaObject& e) { return e.Call("MuteVoice", "20001", true); }},
        {"IsInCall", [](const android::JavaObject& e) { return e.Call("IsInCall"); }},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.method);
        EXPECT_FALSE(c.call(*engine));
    }
    // Each refused call is recorded once, and fetching the instance is not counted. The expected
    // number follows the table when a row is added.
    EXPECT_EQ(android.VoiceChat().CallsBeforeInit().size(), std::size(CASES));
    ASSERT_TRUE(engine->Call("Init", "Bridge"));
    EXPECT_TRUE(engine->Call("IsInCall"));
}

TEST_F(SimBridgeEnginesTest, SpeechIsRecognisedOnlyWhileADialogRuns) {
    android::JavaClass nui{sim::SpeechEngine::CLASS_NAME};
    ASSERT_TRUE(nui.CallStatic("Init", "Bridge", "AsrResult", "key", "token"));
    // No dialog runs yet, so this text must not turn up later. The single message expected below
    // proves it.
    android.Speech().Speak("lost");
    ASSERT_TRUE(nui.CallStatic("StartDialog"));
    android.Speech().Speak("heard");
    StepFor(std::chrono::seconds(1));
    ASSERT_EQ(listener.received.size(), 1u);
    EXPECT_EQ(listener.received[0].first, "AsrResult");
    EXPECT_EQ(nlohmann::json::parse(listener.received[0].second)["payload"]["result"], "heard");

    android.Speech().SetTokenExpired(true);
    // Starting a dialog succeeds even with an expired token. The refusal comes afterwards, as an
    // error message.
    ASSERT_TRUE(nui.CallStatic("StartDialog"));
    Step();
    EXPECT_EQ(listener.received.back(), std::make_pair(std::string("OnError"), std::string("403")));
}

TEST_F(SimBridgeEnginesTest, TokenFaultsSwitchTheWrappersAnswersByName) {
    android::JavaClass nui{sim::SpeechEngine::CLASS_NAME};
    ASSERT_TRUE(nui.CallStatic("Init", "Bridge", "AsrResult", "key", "token"));
    Result<android::JavaObject> engine =
        android::JavaClass(sim::VoiceChatEngine::CLASS_NAME).CallStatic<android::JavaObject>("getInstance");
    ASSERT_TRUE(engine);
    ASSERT_TRUE(engine->Call("Init", "Bridge"));
    // The last argument is spelled as a 64-bit number because a bare 0 would be passed as an int.
    ASSERT_TRUE(engine->Call("SetAuthInfo", "app", "[]", "10001", "token", "nonce", "4711", std::int64_t{0}));
    struct Case {
        const char* fault;
        bool isSpeech;
        std::pair<std::string, std::string> answer;
    };
    // The order matters: the renewed voice token follows the expired one and has to undo it.
    const Case CASES[] = {
        {"speechTokenExpired", true, {"OnError", "403"}},
        {"voiceTokenExpired", false, {"OnJoinChannelNotify", sim::VoiceChatEngine::TOKEN_EXPIRED}},
        {"voiceTokenRenewed", false, {"OnJoinChannelNotify", "0"}},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.fault);
        ASSERT_TRUE(android.ApplyFault(c.fault));
        ASSERT_TRUE(c.isSpeech ? nui.CallStatic("StartDialog") : engine->Call("JoinChannel", "10001"));
        StepFor(std::chrono::seconds(1));
        ASSERT_FALSE(listener.received.empty());
        // Messages of earlier rows stay in the list, so only the newest one belongs to this row.
        EXPECT_EQ(listener.received.back(), c.answer);
    }
    // The speech token has been expired since the first row, so listening again shows that this
    // fault reversed it.
    ASSERT_TRUE(android.ApplyFault("speechTokenRenewed"));
    ASSERT_TRUE(nui.CallStatic("StartDialog"));
    EXPECT_TRUE(android.Speech().IsListening());
}

} // namespace
