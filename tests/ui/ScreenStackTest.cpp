/*
 * Exercises the screen root's stack: where screens are placed, when they are reused, how loads
 * answer and how screens are closed in bulk. ScreenNames lists the root's children from bottom to
 * top, and most checks compare that list after an operation. Bundle templates answer in a later
 * frame and closed screens leave after a step, so the tests wait before they look. Toasts stay in
 * a band above the ordinary screens, and perspective screens live under a canvas of their own,
 * outside the list.
 */
#include <chrono>

#include "TestScreens.h"
#include "platform/ui/Canvas.h"
#include "support/LogCapture.h"
#include "ui/ConfirmUI.h"
#include "ui/UIView.h"

namespace {

using namespace std::chrono_literals;
using Names = std::vector<std::string>;

class ScreenStackTest : public UiScreenTest {};

TEST_F(ScreenStackTest, ScreensOpenFromTheTableOrALiteralAddressInTheirPlaces) {
    ASSERT_TRUE(Open(UIPath::ConfirmUI.branch, UIPath::ConfirmUI.name));
    ASSERT_TRUE(Open("TestUI", "ScreenA"));
    // Place 0 is the bottom, so this screen slides under the two already open.
    ASSERT_TRUE(Open("TestUI", "ScreenB", 0));
    EXPECT_EQ(ScreenNames(), (Names{"ScreenB", "ConfirmUI", "ScreenA"}));
    // -2 puts the new screen on top as well, and without reuse a second ScreenA appears.
    ASSERT_TRUE(Open("TestUI", "ScreenA", -2));
    EXPECT_EQ(ScreenNames(), (Names{"ScreenB", "ConfirmUI", "ScreenA", "ScreenA"}));
    EXPECT_EQ(root().LastIndex(), 3);
}

TEST_F(ScreenStackTest, ReuseMovesTheOpenScreenWithoutALoadAndWithoutReuseASecondOneOpens) {
    ASSERT_TRUE(Open("TestUI", "ScreenA"));
    ASSERT_TRUE(Open("TestUI", "ScreenB"));
    GameObject* first = Screen("ScreenA");
    GameObject* answered = nullptr;
    // The last argument asks for reuse. The open screen is handed to the callback before LoadView
    // returns, and the null handle says that no load was started.
    LoadTaskHandle task = root().LoadView(
        "TestUI", "ScreenA", [&](GameObject* object) { answered = object; }, -1, true);
    EXPECT_EQ(task, nullptr);
    EXPECT_EQ(answered, first);
    EXPECT_EQ(ScreenNames(), (Names{"ScreenB", "ScreenA"}));

    ASSERT_TRUE(Open("TestUI", "ScreenA", -1, false));
    EXPECT_EQ(ScreenNames(), (Names{"ScreenB", "ScreenA", "ScreenA"}));
    // Of two screens with the same name, the lookup returns the newer one on top.
    EXPECT_NE(Screen("ScreenA"), first);
}

TEST_F(ScreenStackTest, BundleTemplatesArriveInALaterFrameAndBuiltInsAtOnce) {
    bool isBuiltInAnswered = false;
    LoadTaskHandle builtIn = root().LoadView("LobbyUI", "LoadUI", [&](GameObject*) { isBuiltInAnswered = true; });
    EXPECT_TRUE(isBuiltInAnswered);
    // A built-in template has nothing left to wait for, so there is no task to hand out.
    EXPECT_EQ(builtIn, nullptr);

    bool isBundleAnswered = false;
    LoadTaskHandle fromBundle = root().LoadView("TestUI", "ScreenA", [&](GameObject*) { isBundleAnswered = true; });
    EXPECT_FALSE(isBundleAnswered);
    EXPECT_NE(fromBundle, nullptr);
    EXPECT_TRUE(StepUntil([&] { return isBundleAnswered; }, 1s));
    // The view keeps the task it was loaded by, the same one the caller received.
    EXPECT_EQ(Screen("ScreenA")->GetComponent<UIView>()->task(), fromBundle);
}

TEST_F(ScreenStackTest, TheTopBandKeepsToastsAndLoadingViewsAboveLastIndex) {
    // With no screen open the last index is -1, which Open accepts as a place.
    EXPECT_EQ(root().LastIndex(), -1);
    ASSERT_TRUE(Open("TestUI", "ScreenA", root().LastIndex()));
    root().Prompt("已保存", 1.0f);
    ASSERT_TRUE(StepUntil([&] { return Screen("Prompt") != nullptr; }, 1s));
    EXPECT_EQ(root().popCount(), 1);
    // The toast is a child too, but it is not counted: ScreenA alone gives index 0.
    EXPECT_EQ(root().LastIndex(), 0);
    // LastIndex is taken when asked: the new screen goes to place 0 of that moment, under the toast.
    ASSERT_TRUE(Open("TestUI", "ScreenB", root().LastIndex()));
    EXPECT_EQ(ScreenNames(), (Names{"ScreenB", "ScreenA", "Prompt"}));
    // Longer than the toast's one second, so it has closed and given its place in the top band
    // back.
    StepFor(1.5s);
    EXPECT_EQ(root().popCount(), 0);
    EXPECT_EQ(ScreenNames(), (Names{"ScreenB", "ScreenA"}));
    // An extra Pop at zero must not push the count below zero, or the next last index would be
    // wrong.
    root().Pop();
    EXPECT_EQ(root().popCount(), 0);
}

TEST_F(ScreenStackTest, BulkClosingByNameAndByTypeVisitsEveryScreenOnce) {
    GameObject& canvasObject = GameObject::Create("PerspectiveCanvas");
    // Must be set before Home is opened, since that screen is placed under this canvas.
    root().Perspective(&canvasObject.AddComponent<Canvas>());
    // The two ScreenA screens stand on either side of ScreenB, so a closing loop that shifts
    // places while it runs would miss one.
    for (const char* name : {"ScreenA", "ScreenB", "ScreenA"})
        ASSERT_TRUE(Open("TestUI", name));
    ASSERT_TRUE(Open("LobbyUI", "ConfirmUI"));
    ASSERT_TRUE(Open("TestUI", "Home"));
    EXPECT_EQ(Screen("Home"), nullptr);
    EXPECT_NE(canvasObject.FindChild("Home"), nullptr);

    root().CloseAllViewInclude("ScreenA");
    Step();
    EXPECT_EQ(ScreenNames(), (Names{"ScreenB", "ConfirmUI"}));
    root().CloseAllViewInclude<ConfirmUI>();
    Step();
    EXPECT_EQ(ScreenNames(), (Names{"ScreenB"}));
    ASSERT_TRUE(Open("TestUI", "ScreenA"));
    root().CloseAllViewExclude("ScreenB");
    Step();
    EXPECT_EQ(ScreenNames(), (Names{"ScreenB"}));
    root().CloseAllViewExclude<ConfirmUI>();
    Step();
    EXPECT_TRUE(ScreenNames().empty());
    // None of the bulk closings above reach the perspective canvas, so Home is still there.
    EXPECT_NE(canvasObject.FindChild("Home"), nullptr);
    // With reuse the perspective screen is never found among the root's children.
    ASSERT_TRUE(Open("TestUI", "Home", -1, true));
    // The reuse request therefore opened a second Home beside the first.
    EXPECT_EQ(canvasObject.ChildCount(), 2u);
}

TEST_F(ScreenStackTest, ATemplateThatCannotBeSuppliedAnswersTheCallerWithNone) {
    LogCapture log;
    const char* MISSING[] = {"NoSuchScreen", "Broken", "UnknownScript", "MissingChild"};
    for (const char* name : MISSING) {
        SCOPED_TRACE(name);
        bool isAnswered = false;
        // A marker that is not null and is never dereferenced: only a callback that really passes
        // null makes the check below hold.
        GameObject* opened = reinterpret_cast<GameObject*>(1);
        root().LoadView("TestUI", name, [&](GameObject* object) {
            isAnswered = true;
            opened = object;
        });
        ASSERT_TRUE(StepUntil([&] { return isAnswered; }, 1s));
        EXPECT_EQ(opened, nullptr);
        // The log names the address that failed, so the caller's null can be traced to its
        // template.
        EXPECT_GE(log.CountContaining(std::string("TestUI/") + name), 1);
    }
    EXPECT_GE(log.CountContaining("class \"NoSuchScreen\" is not registered"), 1);
    EXPECT_GE(
        log.CountContaining("MissingChild (ProbeScreen) field \"btn_next\": no object at path \"panel/btn_gone\""), 1);
    Step();
    // A template that fails partway must not leave a half-built screen behind.
    EXPECT_TRUE(ScreenNames().empty());
}

TEST_F(ScreenStackTest, ATypedLoadOfAScreenWithoutThatComponentAnswersNone) {
    bool isAnswered = false;
    ConfirmUI* dialog = reinterpret_cast<ConfirmUI*>(1);
    root().LoadView<ConfirmUI>("TestUI", "ScreenA", [&](ConfirmUI* found) {
        isAnswered = true;
        dialog = found;
    });
    ASSERT_TRUE(StepUntil([&] { return isAnswered; }, 1s));
    EXPECT_EQ(dialog, nullptr);
    // The missing component affects only the answer; the screen itself was opened and stays.
    EXPECT_NE(Screen("ScreenA"), nullptr);
}

} // namespace
