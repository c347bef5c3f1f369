/*
 * Checks the busy panel that UITool puts over the screens during a request, the retry dialog that
 * takes its place on failure, and the wiring of button clicks. WaitHTTP shows one shared panel and
 * OnReceiveHTTP hides it without destroying it, so the tests compare the panel's address and the
 * pop count across several rounds.
 */
#include "TestScreens.h"
#include "ui/LoadUI.h"
#include "ui/UITool.h"

namespace {

class BusyPanelAndRetryTest : public UiScreenTest {};

TEST_F(BusyPanelAndRetryTest, TheBusyPanelIsMadeOnceShownOnTopAndOnlyHiddenAfterwards) {
    ASSERT_TRUE(Open("TestUI", "ScreenA"));
    UITool::WaitHTTP(true);
    UITool::WaitHTTP(false);
    Step();
    EXPECT_EQ(ScreenNames(), (std::vector<std::string>{"ScreenA", "LoadPanel"}));
    LoadUI* panel = UITool::loadUI();
    ASSERT_NE(panel, nullptr);
    // The first call keeps the template's background whatever it asked for.
    EXPECT_FLOAT_EQ(UiHarness::ColorOf(panel->gameObject(), ".").a, 0.4f);
    // While the panel is shown it keeps taps from the screen below, until OnReceiveHTTP hides it.
    EXPECT_FALSE(CanTap("ScreenA", "btn_next"));
    EXPECT_EQ(root().popCount(), 1);

    UITool::OnReceiveHTTP();
    EXPECT_TRUE(CanTap("ScreenA", "btn_next"));
    // ScreenB opens after the panel was made, so the next WaitHTTP has to move the panel back to
    // the top.
    ASSERT_TRUE(Open("TestUI", "ScreenB"));
    UITool::WaitHTTP(true);
    EXPECT_EQ(ScreenNames().back(), "LoadPanel");
    // From the second call on the argument decides the background: true makes it fully clear,
    // false gives alpha 0.4.
    EXPECT_FLOAT_EQ(UiHarness::ColorOf(panel->gameObject(), ".").a, 0);
    UITool::OnReceiveHTTP();
    UITool::WaitHTTP(false);
    EXPECT_FLOAT_EQ(UiHarness::ColorOf(panel->gameObject(), ".").a, 0.4f);
    EXPECT_EQ(UITool::loadUI(), panel);
    EXPECT_EQ(root().popCount(), 1); // Still counted while hidden.
}

TEST_F(BusyPanelAndRetryTest, TheRetryDialogHidesThePanelAndHandsBackToTheCaller) {
    struct Case {
        const char* button;
        const char* ran;
    };
    const Case CASES[] = {{"panel/btn_right", "retry"}, {"panel/btn_left", "cancel"}};
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.button);
        std::vector<std::string> ran;
        // Shows the panel first in each round, so finding it inactive below proves that RetryHttp
        // hid it.
        UITool::WaitHTTP(false);
        UITool::RetryHttp([&] { ran.push_back("retry"); }, [&] { ran.push_back("cancel"); });
        ASSERT_NE(Screen("ConfirmUI"), nullptr);
        EXPECT_FALSE(UITool::loadUI()->gameObject().activeSelf());
        EXPECT_EQ(TextOf("ConfirmUI", "panel/content/txt_message"), "您的网络异常，请检查您的网络");
        EXPECT_EQ(TextOf("ConfirmUI", "panel/btn_right"), "重试");
        EXPECT_EQ(TextOf("ConfirmUI", "panel/btn_left"), "取消");
        ASSERT_TRUE(Tap("ConfirmUI", c.button));
        // Exactly one of the two actions may run, and it has run by the time Tap returns; the
        // dialog itself goes with the next step.
        EXPECT_EQ(ran, std::vector<std::string>{c.ran});
        Step();
        EXPECT_EQ(Screen("ConfirmUI"), nullptr);
    }
}

TEST_F(BusyPanelAndRetryTest, WiredButtonsLoseTheirOldListeners) {
    ASSERT_TRUE(Open("TestUI", "ScreenA"));
    Button* next = Screen("ScreenA")->GetComponent<ProbeScreen>()->btn_next.Get();
    int old = 0;
    int wired = 0;
    next->onClick.AddListener([&] { ++old; });
    UITool::AddButtonClickLisitener(next, [&] { ++wired; });
    // A null button is ignored: nothing is wired, and `wired` counts just the one tap below.
    UITool::AddButtonClickLisitener(nullptr, [&] { ++wired; });
    ASSERT_TRUE(Tap("ScreenA", "btn_next"));
    EXPECT_EQ(old, 0);
    EXPECT_EQ(wired, 1);
    EXPECT_EQ(next->onClick.ListenerCount(), 1u);
}

} // namespace
