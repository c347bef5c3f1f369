/*
 * Checks what a screen's back button does for the different values of its PreUI return path, and
 * how a screen is opened with such a path or with a confirm dialog on top. The tests open probe
 * screens by name, tap, step the engine and compare the list of open screens, bottom first.
 * Closing shows in that list after a step, so the tests step before comparing.
 */
#include <chrono>

#include "TestScreens.h"

namespace {

using namespace std::chrono_literals;
using Names = std::vector<std::string>;

class BackChainTest : public UiScreenTest {
protected:
    ProbeScreen& OpenProbe(const std::string& name) {
        ProbeScreen* screen = OpenAs<ProbeScreen>("TestUI", name);
        EXPECT_NE(screen, nullptr);
        return *screen;
    }
};

TEST_F(BackChainTest, BackWithoutAReturnPathClosesTheScreen) {
    OpenProbe("ScreenA"); // Default return, and the back button found at "title/btn_back".
    ASSERT_TRUE(Tap("ScreenA", "title/btn_back"));
    Step();
    EXPECT_TRUE(ScreenNames().empty());
}

TEST_F(BackChainTest, BackOpensTheDefaultReturnAtTheBottomAndClosesOnceItExists) {
    OpenProbe("ScreenA");
    OpenProbe("ScreenB");
    ASSERT_TRUE(Tap("ScreenB", "back"));
    EXPECT_FALSE(CanTap("ScreenB", "back")); // Disabled while the return screen loads.
    ASSERT_TRUE(StepUntil([&] { return Screen("ScreenB") == nullptr; }, 1s));
    // The lower ScreenA is the one just made as the return screen; the upper was open from the
    // start. An open screen of the same name is not reused.
    EXPECT_EQ(ScreenNames(), (Names{"ScreenA", "ScreenA"}));
}

TEST_F(BackChainTest, AGivenReturnPathWinsAndNullMeansJustClose) {
    ProbeScreen& b = OpenProbe("ScreenB");
    // PreUI has three kinds of value here: Null closes the screen, a path opens that screen and
    // then closes this one, and no value at all leaves the screen open.
    b.PreUI = UIPath::Null;
    ASSERT_TRUE(Tap("ScreenB", "back"));
    Step();
    EXPECT_TRUE(ScreenNames().empty());

    ProbeScreen& again = OpenProbe("ScreenB");
    again.PreUI = UIViewPath{"TestUI", "GuideScreen"};
    ASSERT_TRUE(Tap("ScreenB", "back"));
    ASSERT_TRUE(StepUntil([&] { return Screen("GuideScreen") != nullptr; }, 1s));
    Step();
    EXPECT_EQ(ScreenNames(), Names{"GuideScreen"});

    ProbeScreen& none = OpenProbe("ScreenB");
    none.PreUI.reset();
    ASSERT_TRUE(Tap("ScreenB", "back"));
    Step();
    EXPECT_NE(Screen("ScreenB"), nullptr);
}

TEST_F(BackChainTest, OpeningWithAReturnPathSetsItBeforeTheStartStepAndHidingResetsIt) {
    ProbeScreen& a = OpenProbe("ScreenA");
    a.LoadView(UIViewPath{"TestUI", "ScreenB"}, UIViewPath{"TestUI", "GuideScreen"}, true);
    // The wait stops as soon as ScreenB exists, before its start step, which is why `starts` is
    // still 0 while PreUI already holds the given path.
    ASSERT_TRUE(StepUntil([&] { return Screen("ScreenB") != nullptr; }, 1s));
    ProbeScreen* b = Screen("ScreenB")->GetComponent<ProbeScreen>();
    EXPECT_EQ(b->starts, 0);
    ASSERT_TRUE(b->PreUI);
    EXPECT_EQ(*b->PreUI, (UIViewPath{"TestUI", "GuideScreen"}));
    Step();
    EXPECT_EQ(ScreenNames(), Names{"ScreenB"});
    EXPECT_EQ(b->starts, 1);
    // Hiding puts PreUI back to the default, so a path given for one showing does not carry over
    // to the next.
    b->gameObject().SetActive(false);
    b->gameObject().SetActive(true);
    EXPECT_TRUE(b->PreUI->IsDefault());
}

TEST_F(BackChainTest, AReturnScreenThatCannotBeMadeLeavesTheScreenWithAWorkingBackButton) {
    ProbeScreen& b = OpenProbe("ScreenB");
    b.PreUI = UIViewPath{"TestUI", "NoSuchScreen"};
    ASSERT_TRUE(Tap("ScreenB", "back"));
    // The button is disabled while the return screen loads, so the failed load has to enable it
    // again or the user would be stuck.
    Step(2);
    EXPECT_EQ(ScreenNames(), Names{"ScreenB"});
    EXPECT_TRUE(CanTap("ScreenB", "back"));
}

TEST_F(BackChainTest, ShowConfirmUIPutsADialogOnTopWithItsConfirmButton) {
    ProbeScreen& a = OpenProbe("ScreenA");
    int confirmed = 0;
    a.ShowConfirmUI(
        "删除这条记录？", [&] { ++confirmed; }, false);
    EXPECT_EQ(ScreenNames(), (Names{"ScreenA", "ConfirmUI"}));
    EXPECT_EQ(TextOf("ConfirmUI", "panel/btn_right"), "确定");
    ASSERT_TRUE(Tap("ConfirmUI", "panel/btn_right"));
    EXPECT_EQ(confirmed, 1);
    // With true the calling screen closes as well. The step removes both ScreenA and the first
    // dialog, whose button was tapped, and leaves the second dialog.
    a.ShowConfirmUI("再问一次", nullptr, true);
    Step();
    EXPECT_EQ(ScreenNames(), Names{"ConfirmUI"});
}

} // namespace
