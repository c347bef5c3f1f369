/*
 * Drives the speech bridge against a simulated speech engine and a served credentials route.
 * Joining a room fetches an app key and token, which start the engine; spoken text then comes back
 * through the result event. The tests follow the token through its life: a failed fetch, expiry by
 * age, refusal by the engine, and replacement at the next periodic check. Others cover broken
 * results, an engine that throws, and a bridge destroyed in mid-fetch.
 */
#include <gtest/gtest.h>

#include "VoiceBridgeTest.h"
#include "platform/core/Clocks.h"
#include "support/EventRecorder.h"
#include "support/LogCapture.h"
#include "support/ScopedClock.h"

namespace {

// Puts a manual UTC clock in place for each test, so that a token's age changes when the test says
// so. The destructor takes the clock away again before the member it points to is destroyed.
class ALiNuiSDKRecognitionTest : public VoiceBridgeTest {
protected:
    ALiNuiSDKRecognitionTest() { Clocks::SetUtcClock(&utc); }
    ~ALiNuiSDKRecognitionTest() override { Clocks::SetUtcClock(nullptr); }

    sim::SpeechEngine& Speech() { return android->Speech(); }

    // The bridge in a course ride, once the wrapper has its credentials.
    ALiNuiSDK& Joined() {
        ALiNuiSDK& nui = ALiNuiSDK::Initialize();
        nui.JoinRoom();
        EXPECT_TRUE(PumpUntil([&] { return Speech().IsInitialised(); }, WAIT_BOUND));
        return nui;
    }
    std::size_t Fetches() const { return SentTo(SPEECH_PATH); }
    // Pumps for one whole check interval, so that the bridge's periodic token check comes due.
    void NextCheck() { PumpFor(std::chrono::duration<double>(ALiNuiSDK::TOKEN_CHECK_SECONDS)); }

    ManualUtcClock utc{Clocks::UNIX_EPOCH_TICKS + 1'800'000'000LL * Clocks::TICKS_PER_SECOND};
    EventRecorder<const std::string&> results{ALiNuiSDK::onResult};
    // The recorded flag is the expired state: false means the engine has working credentials, true
    // that it has none.
    EventRecorder<bool> inits{ALiNuiSDK::onInit};
};

TEST_F(ALiNuiSDKRecognitionTest, ReturnsWhatTheRiderSaidAndKeepsTokenAndTextOutOfTheLog) {
    LogCapture log;
    ALiNuiSDK& nui = Joined();
    ASSERT_EQ(Speech().InitCalls().size(), 1u);
    // Kept so that the log can be searched for it below; the token must not be empty, or the
    // search would prove nothing.
    const std::string token = Speech().InitCalls()[0].second;
    EXPECT_EQ(Speech().InitCalls()[0].first, "standin");
    EXPECT_FALSE(token.empty());
    EXPECT_FALSE(nui.Expire());
    ASSERT_EQ(inits.Count(), 1u);
    EXPECT_FALSE(inits.All().front());

    nui.NuiStartDialog();
    Speech().Speak("爬坡加油");
    ASSERT_TRUE(PumpUntil([&] { return results.Count() == 1; }, WAIT_BOUND));
    EXPECT_EQ(results.Last(), "爬坡加油");
    for (const std::string& line : log.Lines()) {
        EXPECT_EQ(line.find(token), std::string::npos) << line;
        EXPECT_EQ(line.find("爬坡加油"), std::string::npos) << line;
    }
}

TEST_F(ALiNuiSDKRecognitionTest, AFailedFetchLeavesTheWrapperAloneUntilCredentialsCome) {
    // Makes the credentials request fail, so the bridge has nothing to start the engine with.
    ServeFailure("GET", SPEECH_PATH);
    ALiNuiSDK& nui = ALiNuiSDK::Initialize();
    nui.JoinRoom();
    ASSERT_TRUE(PumpUntil([&] { return inits.Count() == 1; }, WAIT_BOUND));
    EXPECT_TRUE(inits.All().front()) << "still expired";
    NextCheck();
    ASSERT_TRUE(PumpUntil([&] { return inits.Count() == 2; }, WAIT_BOUND));
    EXPECT_EQ(Fetches(), 2u) << "asked again at the next check";
    EXPECT_TRUE(Speech().InitCalls().empty()) << "never started with empty credentials";
    EXPECT_EQ(Speech().ReleaseCount(), 0) << "nothing started, nothing to release";

    // From here on the route answers with fresh credentials, and the next check must pick them up
    // without another JoinRoom.
    Serve("GET", SPEECH_PATH, {{"appKey", "key-2"}, {"token", "token-2"}});
    NextCheck();
    ASSERT_TRUE(PumpUntil([&] { return Speech().IsInitialised(); }, WAIT_BOUND));
    ASSERT_EQ(Speech().InitCalls().size(), 1u);
    EXPECT_EQ(Speech().InitCalls()[0], std::make_pair(std::string("key-2"), std::string("token-2")));
    EXPECT_FALSE(nui.Expire());
}

TEST_F(ALiNuiSDKRecognitionTest, CredentialsLastADayAndAreThenFetchedAgain) {
    Joined();
    // A day is 86,400 s. This puts the token at 86,280 s, still inside it, so the check must not
    // fetch; the 120 s added below complete the day.
    utc.AdvanceSeconds(24 * 3600 - 120);
    NextCheck();
    EXPECT_EQ(Fetches(), 1u);
    utc.AdvanceSeconds(120);
    NextCheck();
    ASSERT_TRUE(PumpUntil([&] { return Speech().InitCalls().size() == 2; }, WAIT_BOUND));
    EXPECT_EQ(Speech().ReleaseCount(), 1) << "the old engine goes first";
    EXPECT_EQ(Fetches(), 2u);
}

TEST_F(ALiNuiSDKRecognitionTest, TheTokenCheckCountsRealTimeHoweverFastTheEngineRuns) {
    // A clock of its own over the frames' one: engine time runs on alone, as under --fast.
    ManualRealClock clock;
    ScopedRealClock realTime(clock);
    Joined();
    utc.AdvanceSeconds(24 * 3600); // every check from now on asks the server
    // Engine time now runs thirty times as fast. If the check counted engine time, the ten minutes
    // pumped below would set off many fetches.
    engine().SetTimeScale(30);
    PumpFor(std::chrono::minutes(10));
    EXPECT_EQ(Fetches(), 1u) << "ten minutes of engine time, no real time";
    // 59 s of real time are still too few for a check, and the 2 s that follow bring it to 61 s,
    // when the fetch must come.
    clock.Advance(std::chrono::seconds(59));
    Pump();
    EXPECT_EQ(Fetches(), 1u);
    clock.Advance(std::chrono::seconds(2));
    ASSERT_TRUE(PumpUntil([this] { return Fetches() == 2; }, std::chrono::seconds(5)));
}

TEST_F(ALiNuiSDKRecognitionTest, AnExpiredTokenAnnouncesItselfOnceAndIsReplacedAtTheNextCheck) {
    ALiNuiSDK& nui = Joined();
    // The engine now refuses the token although its age is fine, so expiry is learned from the
    // failed dialog and not from the clock.
    Speech().SetTokenExpired(true);
    nui.NuiStartDialog();
    ASSERT_TRUE(PumpUntil([&] { return inits.Count() == 2; }, WAIT_BOUND));
    EXPECT_TRUE(inits.All().back());
    EXPECT_TRUE(nui.Expire());

    nui.NuiStartDialog(); // Refused again while already expired: only logged.
    PumpFor(std::chrono::seconds(1));
    EXPECT_EQ(inits.Count(), 2u);

    // Lets the engine accept tokens again, so that the replacement fetched at the next check can
    // work.
    Speech().SetTokenExpired(false);
    NextCheck();
    ASSERT_TRUE(PumpUntil([&] { return Speech().InitCalls().size() == 2; }, WAIT_BOUND));
    EXPECT_FALSE(nui.Expire());
}

TEST_F(ALiNuiSDKRecognitionTest, GarbageResultsAreDroppedAndTheNextGoodOneCounts) {
    ALiNuiSDK& nui = Joined();
    nui.NuiStartDialog();
    // Each text breaks at a different stage: nothing to parse, no JSON, not an object, a payload
    // of the wrong type, a result that is no string, an empty result, and bytes that are not valid
    // UTF-8.
    const char* TEXTS[] = {"",
                           "not json",
                           "[1, 2]",
                           R"({"payload": 5})",
                           R"({"payload": {"result": 7}})",
                           R"({"payload": {"result": ""}})",
                           "{\"payload\": {\"result\": \"\xff\xfe\"}}"};
    for (const char* text : TEXTS) {
        SCOPED_TRACE(text);
        Speech().SendRaw("AsrResult", text);
        Step();
    }
    EXPECT_EQ(results.Count(), 0u);
    // A good result in the same dialog shows that the broken ones did not stop the bridge from
    // listening.
    Speech().Speak("good");
    ASSERT_TRUE(PumpUntil([&] { return results.Count() == 1; }, WAIT_BOUND));
    EXPECT_EQ(results.Last(), "good");
}

TEST_F(ALiNuiSDKRecognitionTest, AWrapperThatThrowsLeavesTheRideRunning) {
    LogCapture log;
    // Set before JoinRoom, so that even the first Init call throws.
    Speech().SetThrowsOnEveryCall(true);
    ALiNuiSDK& nui = ALiNuiSDK::Initialize();
    nui.JoinRoom();
    ASSERT_TRUE(PumpUntil([&] { return inits.Count() == 1; }, WAIT_BOUND));
    nui.NuiStartDialog();
    nui.NuiStopDialog();
    EXPECT_FALSE(nui.IsEngineReady());
    // Each failure is logged exactly once, and no exception reaches the test.
    EXPECT_EQ(log.CountContaining("nuisdk Init failed"), 1);
    EXPECT_EQ(log.CountContaining("nuisdk StartDialog failed"), 1);
}

TEST_F(ALiNuiSDKRecognitionTest, CredentialsArrivingAfterTheBridgeIsGoneAreDropped) {
    ALiNuiSDK& nui = ALiNuiSDK::Initialize();
    nui.JoinRoom();
    // Destroyed before the credentials can arrive; the request still goes out, as the wait below
    // shows.
    Object::Destroy(nui.gameObject());
    ASSERT_TRUE(PumpUntil([&] { return Fetches() == 1; }, WAIT_BOUND));
    // Gives the late answer time to come in. It must neither raise the init event nor start the
    // engine.
    PumpFor(std::chrono::seconds(2));
    EXPECT_FALSE(ALiNuiSDK::IsValid());
    EXPECT_EQ(inits.Count(), 0u);
    EXPECT_TRUE(Speech().InitCalls().empty());
}

} // namespace
