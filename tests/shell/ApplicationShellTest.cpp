/*
 * Checks the application object and the listeners for messages from the phone. The fixture tests
 * create the object under test, raise an event, send it a message or step frames, and read back
 * the Application settings or the recorded events. Those settings are static and outlive the
 * object, so the fixture restores them after each test. The device score is a static calculation
 * and is tested without an engine.
 */
#include "base/RestartNotice.h"
#include "platform/core/Application.h"
#include "playback/AudioNotification.h"
#include "shell/MyApplication.h"
#include "shell/SystemEventListener.h"
#include "support/EngineTest.h"
#include "support/EventRecorder.h"

namespace {

class ApplicationShellTest : public EngineTest {
protected:
    // A rate left behind, such as the 22 of the slow frame test, would otherwise carry over; the
    // pause test expects 30 without setting it.
    ~ApplicationShellTest() override {
        RestartNotice().Raise();
        Application::SetTargetFrameRate(30);
        Application::Reset();
    }

    MyApplication& CreateApplication() { return GameObject::Create("Application").AddComponent<MyApplication>(); }
};

TEST(DeviceScoreTest, WeakProcessorsAndGraphicsLowerTheScore) {
    struct Case {
        int mhz;
        const char* graphics;
        int score;
    };
    // Scores are held between -10 and 0: the sum -13 becomes -10, and a G610 with its bonus of 160
    // still gets 0. Among the Adreno rows ten model numbers are worth 3 points, so 620 loses 3 and
    // 610 loses 6.
    const Case CASES[] = {
        {2000, "Adreno (TM) 610", -10}, // -5 - 6 - 2 = -13, clamped.
        {2400, "Mali-G77", 0},
        {1800, "PowerVR", -7},
        {2250, "", -2},
        {0, "Mali-G52 MC2", -10}, // (52 - 77) * 0.3 = -7.5 rounds to -8, then -2.
        {0, "Mali-G", 0},         // No model number.
        {3000, "Mali-G610", 0},   // 159.9 rounds to 160, so the bonus outweighs the 2.
        {3000, "Adreno 640", 0},
        {3000, "Adreno 620", -5}, // -3 - 2.
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(std::string(c.graphics) + " " + std::to_string(c.mhz));
        EXPECT_EQ(MyApplication::ScoreDevice(c.mhz, c.graphics), c.score);
    }
}

// Either event alone drops the rate to 1 and its opposite brings back 30. The two are raised one
// after the other and do not overlap here.
TEST_F(ApplicationShellTest, PauseAndFocusDropTheFrameRateAndRestoreIt) {
    MyApplication& app = CreateApplication();
    EXPECT_EQ(Application::TargetFrameRate(), 30);
    Application::OnPause().Raise(true);
    EXPECT_EQ(Application::TargetFrameRate(), 1);
    EXPECT_TRUE(app.IsSleeping());
    Application::OnPause().Raise(false);
    EXPECT_EQ(Application::TargetFrameRate(), 30);
    Application::OnFocus().Raise(false);
    EXPECT_EQ(Application::TargetFrameRate(), 1);
    Application::OnFocus().Raise(true);
    EXPECT_EQ(Application::TargetFrameRate(), 30);
}

TEST_F(ApplicationShellTest, TheApplicationTurnsVSyncAndMultiTouchOff) {
    // The reset and the two assertions show that both settings start switched on; otherwise the
    // checks below could pass without the application doing anything.
    Application::Reset();
    ASSERT_NE(Application::VSyncCount(), 0);
    ASSERT_TRUE(Application::IsMultiTouchEnabled());
    CreateApplication();
    EXPECT_EQ(Application::VSyncCount(), 0) << "the frame pacing sets the rate";
    EXPECT_FALSE(Application::IsMultiTouchEnabled());
}

TEST_F(ApplicationShellTest, TheFrameTimelineKeepsTheLastHundredFrames) {
    MyApplication& app = CreateApplication();
    // More frames than the timeline holds, so an exact size shows that old frames are dropped.
    Step(150);
    EXPECT_EQ(app.Timeline().size(), MyApplication::MAX_TIMELINE);
}

TEST_F(ApplicationShellTest, SlowFramesLowerTheTargetAndFastOnesRaiseIt) {
    MyApplication& app = CreateApplication();
    Application::SetTargetFrameRate(30);
    engine().Step(0.0);
    for (int i = 0; i < 100; ++i)
        engine().Step(1.0 / 15.0); // Half the target: ratio 0.5.
    app.CheckFrame();
    // The frames ran at 15 a second against a target of 30. The ratio 0.5 would give 15, which the
    // lower limit lifts to 20.
    EXPECT_EQ(Application::TargetFrameRate(), 20) << "30 - 15, at least 20";
    // A second full batch, so that the slow frames no longer dominate the timeline. The check
    // starts from the lowered target of 20.
    for (int i = 0; i < 100; ++i)
        engine().Step(1.0 / 60.0);
    app.CheckFrame();
    // Rising is gradual: frames at 60 a second lift the target by 2, not straight to the measured
    // rate.
    EXPECT_EQ(Application::TargetFrameRate(), 22);
}

TEST_F(ApplicationShellTest, PingAndPermissionAnswersAreParsedOrFallBack) {
    MyApplication& app = CreateApplication();
    EventRecorder<float> pings(MyApplication::onPing);
    EventRecorder<const MyApplication::Permission&> permissions(MyApplication::onPermissionResult);
    struct Case {
        const char* text;
        float seconds;
    };
    const Case CASES[] = {{"0.25", 0.25f}, {"timeout", 0.5f}, {"", 0.5f}, {"1.5x", 0.5f}};
    // Handlers are addressed by name as text, so the compiler does not notice when one is renamed.
    // An unreadable time still raises the event, with 0.5, and "1.5x" counts as unreadable because
    // the whole text must be a number.
    for (const Case& c : CASES)
        app.gameObject().SendMessage("onPingTime", c.text);
    ASSERT_EQ(pings.Count(), 4u);
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(pings.At(i), CASES[i].seconds) << CASES[i].text;

    app.gameObject().SendMessage("onRequestPermissionResult", "");
    app.gameObject().SendMessage("onRequestPermissionResult", "not json");
    app.gameObject().SendMessage("onRequestPermissionResult",
                                 R"({"permission":"RECORD_AUDIO","grantResult":0,"requestCode":1})");
    // Unlike the ping, an unreadable permission answer raises nothing: three messages, one event.
    ASSERT_EQ(permissions.Count(), 1u);
    EXPECT_EQ(permissions.Last().permission, "RECORD_AUDIO");
    EXPECT_EQ(permissions.Last().grantResult, 0);
}

TEST_F(ApplicationShellTest, OnlyAnExactRestartEventAsksForARestart) {
    SystemEventListener& listener = SystemEventListener::Initialize();
    // Initializing again answers the existing listener instead of making a second one.
    EXPECT_EQ(&SystemEventListener::Initialize(), &listener);
    int restarts = 0;
    Subscription watch = SystemEventListener::OnRestartRequested.Subscribe([&] { ++restarts; });
    // The comparison is case-sensitive, so the lower-case word must leave the count at 0.
    listener.gameObject().SendMessage("onSystemEvent", "restart");
    EXPECT_EQ(restarts, 0);
    listener.gameObject().SendMessage("onSystemEvent", "RESTART");
    EXPECT_EQ(restarts, 1);
    RestartNotice().Raise();
    Step();
    EXPECT_EQ(SystemEventListener::Instance(), &listener) << "the listener outlives restarts";
}

TEST_F(ApplicationShellTest, AudioInterruptionsAreRelayed) {
    AudioNotification& notification = AudioNotification::Initialize();
    EventRecorder<const std::string&> interruptions(AudioNotification::OnAudioInterruption);
    notification.gameObject().SendMessage("onAudioInterruption", "Began");
    ASSERT_EQ(interruptions.Count(), 1u);
    EXPECT_EQ(interruptions.Last(), "Began");
}

} // namespace
