#include <chrono>

#include "TestScreens.h"
#include "ui/LoadUI.h"

namespace {

using namespace std::chrono_literals;

// The loading panel has no bar: it finishes, and closes unless kept, once its value is full, and
// stays while it is not (as the busy panel does).
TEST_F(UiScreenTest, ALoadingPanelWithoutABarFinishesOnceItsValueIsFull) {
    struct Case {
        const char* what;
        float value;
        bool isKept;
        bool isFinished;
        bool isOpen;
    };
    const Case CASES[] = {
        {"never filled", 0, false, false, true},
        {"half full", 0.5f, false, false, true},
        {"full", 1, false, true, false},
        {"full and kept", 1, true, true, true},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        LoadUI* panel = OpenAs<LoadUI>("LobbyUI", "LoadPanel");
        ASSERT_NE(panel, nullptr);
        int finished = 0;
        Subscription watch = panel->onFinish.Subscribe([&] { ++finished; });
        panel->Keep(c.isKept);
        Step();
        if (c.value > 0)
            panel->OnValue(c.value);
        StepFor(2s);
        EXPECT_EQ(finished, c.isFinished ? 1 : 0);
        EXPECT_EQ(Screen("LoadPanel") != nullptr, c.isOpen);
        watch.Release();
        root().CloseAllViewInclude("LoadPanel");
        Step(2);
    }
}

} // namespace
