/*
 * Asks the screen root for toasts and checks their text, their place among the screens and the
 * root's popCount, which is expected to count the toasts on show and return to zero once they have
 * gone. The tests step frames after asking for a toast instead of expecting it within the call.
 */
#include <chrono>

#include "TestScreens.h"
#include "platform/ui/Image.h"
#include "ui/PromptWithIcon.h"

namespace {

using namespace std::chrono_literals;

class ToastTest : public UiScreenTest {};

TEST_F(ToastTest, AToastShowsItsTextOnTopForItsSecondsAndLeavesTheBand) {
    ASSERT_TRUE(Open("TestUI", "ScreenA"));
    root().Prompt("保存成功", 1.0f);
    ASSERT_TRUE(StepUntil([&] { return Screen("Prompt") != nullptr; }, 1s));
    EXPECT_EQ(TextOf("Prompt", "frame/text"), "保存成功");
    EXPECT_EQ(root().popCount(), 1);
    // A screen opened later is moved under the toast at the end of the frame.
    ASSERT_TRUE(Open("TestUI", "ScreenB"));
    Step();
    EXPECT_EQ(ScreenNames().back(), "Prompt");
    EXPECT_TRUE(Traced("toast: 保存成功"));
    // The steps above already used part of the toast's one second, so a further second is past its
    // end.
    StepFor(1s);
    EXPECT_EQ(Screen("Prompt"), nullptr);
    EXPECT_EQ(root().popCount(), 0);
}

TEST_F(ToastTest, AToastOfNoTimeGoesAtOnce) {
    root().Prompt("马上消失", -2.0f);
    // Waits for the trace and not for the screen, since a toast with a negative time may be gone
    // before a look at the screen finds it.
    ASSERT_TRUE(StepUntil([&] { return Traced("toast: 马上消失"); }, 1s));
    Step();
    EXPECT_EQ(Screen("Prompt"), nullptr);
    EXPECT_EQ(root().popCount(), 0);
}

TEST_F(ToastTest, TheIconShowsOnlyWithAPicture) {
    auto medal = std::make_shared<Sprite>(Sprite{"img_ranking1", nullptr, 0, 0, 64, 64});
    root().PromptWithIcon("获得奖牌", 2.0f, medal);
    root().PromptWithIcon("没有图", 2.0f, nullptr);
    ASSERT_TRUE(StepUntil([&] { return ScreenNames().size() == 2; }, 1s));
    std::vector<GameObject*> toasts = root().gameObject().Children();
    ASSERT_EQ(toasts.size(), 2u);
    // The toasts are told apart by their text, so the order in which they became children does not
    // matter.
    for (GameObject* toast : toasts) {
        std::string text = UiHarness::TextOf(*toast, "frame/text");
        SCOPED_TRACE(text);
        bool hasIcon = text == "获得奖牌";
        EXPECT_EQ(UiHarness::IsShown(*toast, "frame/img_icon"), hasIcon);
        if (hasIcon) {
            EXPECT_EQ(UiHarness::SpriteOf(*toast, "frame/img_icon"), "img_ranking1");
        }
    }
    EXPECT_EQ(root().popCount(), 2);
}

TEST_F(ToastTest, AToastOutlivingTheRootDoesNotTouchTheBand) {
    root().Prompt("再见", 5.0f);
    ASSERT_TRUE(StepUntil([&] { return Screen("Prompt") != nullptr; }, 1s));
    GameObject* toast = Screen("Prompt");
    // Taken out of the root's tree first, so that it is still there to be closed when no root is
    // left.
    toast->SetParent(nullptr);
    Object::Destroy(root().gameObject());
    Step();
    EXPECT_EQ(UIViewRoot::Instance(), nullptr);
    // Drops the earlier trace, so that the closing line checked below can only come from
    // destroying the toast.
    ClearTrace();
    Object::Destroy(*toast);
    Step();
    EXPECT_TRUE(Traced("screen closed: Prompt"));
    EXPECT_EQ(UIViewRoot::Instance(), nullptr);
}

} // namespace
