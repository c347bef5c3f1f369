/*
 * Checks the confirm dialog: its texts and buttons, the layout of its message, the ways it closes
 * and how it is handed to the opener. Setters return the dialog, so a test can fill it in one
 * chain, then tap a button by path. A button's action runs during the tap, while the dialog
 * disappears on the next step, so the tests step before looking for it again.
 */
#include <chrono>

#include "TestScreens.h"
#include "loading/ResourceManager.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "support/LogCapture.h"
#include "ui/ConfirmUI.h"

namespace {

using namespace std::chrono_literals;

class ConfirmDialogTest : public UiScreenTest {
protected:
    ConfirmUI& OpenDialog() {
        ConfirmUI* dialog = OpenAs<ConfirmUI>(UIPath::ConfirmUI.branch, UIPath::ConfirmUI.name);
        EXPECT_NE(dialog, nullptr);
        return *dialog;
    }
    RectTransform& Message(ConfirmUI& dialog) { return dialog.txt_message->rectTransform(); }
};

TEST_F(ConfirmDialogTest, ChainedSettersFillTheDialogAndAButtonRunsItsActionThenCloses) {
    std::vector<std::string> ran;
    OpenDialog()
        .SetTitle("提示")
        .SetMessage("确定要退出吗？")
        .SetRight(
            true, [&] { ran.push_back("right"); }, "退出")
        .SetLeft(
            true, [&] { ran.push_back("left"); }, "再骑一会");
    Step();
    EXPECT_EQ(TextOf("ConfirmUI", "panel/txt_title"), "提示");
    EXPECT_EQ(TextOf("ConfirmUI", "panel/content/txt_message"), "确定要退出吗？");
    EXPECT_EQ(TextOf("ConfirmUI", "panel/btn_right"), "退出");
    EXPECT_EQ(TextOf("ConfirmUI", "panel/btn_left"), "再骑一会");

    ASSERT_TRUE(Tap("ConfirmUI", "panel/btn_right"));
    EXPECT_EQ(ran, std::vector<std::string>{"right"});
    Step();
    EXPECT_EQ(Screen("ConfirmUI"), nullptr);
}

TEST_F(ConfirmDialogTest, AnUnsetLeftButtonJustClosesTheDialog) {
    // SetInfo gets no action here, and the right button still has its default text.
    OpenDialog().SetInfo("已保存", nullptr);
    Step();
    EXPECT_EQ(TextOf("ConfirmUI", "panel/btn_right"), "确定");
    ASSERT_TRUE(Tap("ConfirmUI", "panel/btn_left"));
    Step();
    EXPECT_EQ(Screen("ConfirmUI"), nullptr);
}

TEST_F(ConfirmDialogTest, HidingTheRightButtonCentresTheLeftOneOnce) {
    ConfirmUI& dialog = OpenDialog();
    // Asking to hide both buttons keeps the left one, so the dialog can still be closed. It moves
    // to x = 0, and the second call does not shift it again.
    dialog.SetRight(false, nullptr, "").SetLeft(false, nullptr, "");
    EXPECT_FALSE(IsShown("ConfirmUI", "panel/btn_right"));
    EXPECT_TRUE(IsShown("ConfirmUI", "panel/btn_left"));
    RectTransform& left = *dialog.btn_back->gameObject().GetComponent<RectTransform>();
    EXPECT_FLOAT_EQ(left.LocalPosition().x, 0);
    EXPECT_FLOAT_EQ(left.LocalPosition().y, -250);
    EXPECT_TRUE(CanTap("ConfirmUI", "panel/btn_left"));
}

TEST_F(ConfirmDialogTest, TheMessageIsInsetByTitleAndIcon) {
    struct Case {
        const char* what;
        bool hasTitle;
        bool hasIcon;
        float left, top, bottom;
    };
    // A title raises the top inset from 44 to 134 and lowers the bottom one from 302 to 276; an
    // icon changes just the left inset, from 36 to 300. With both, the message is 1200 - 300 - 36
    // = 864 wide and 720 - 134 - 276 = 310 high.
    const Case CASES[] = {
        {"plain", false, false, 36, 44, 302},
        {"title", true, false, 36, 134, 276},
        {"icon", false, true, 300, 44, 302},
        {"title and icon", true, true, 300, 134, 276},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        ConfirmUI& dialog = OpenDialog();
        dialog.SetMessage("内容");
        if (c.hasTitle)
            dialog.SetTitle("标题");
        if (c.hasIcon)
            dialog.SetIcon(std::make_shared<Sprite>(Sprite{"icon", nullptr, 0, 0, 64, 64}));
        Step();
        RectTransform& message = Message(dialog);
        // offsetMin is the lower left corner and offsetMax the upper right one, so the right and
        // top insets appear as negative numbers.
        EXPECT_FLOAT_EQ(message.offsetMin().x, c.left);
        EXPECT_FLOAT_EQ(message.offsetMax().x, -36);
        EXPECT_FLOAT_EQ(message.offsetMax().y, -c.top);
        EXPECT_FLOAT_EQ(message.offsetMin().y, c.bottom);
        EXPECT_FLOAT_EQ(message.rect().width, 1200 - c.left - 36);
        EXPECT_FLOAT_EQ(message.rect().height, 720 - c.top - c.bottom);
        EXPECT_EQ(IsShown("ConfirmUI", "panel/content/img_icon"), c.hasIcon);
        // Each case closes its dialog and steps, because the next one looks up its parts by the
        // name "ConfirmUI" and must not find the old dialog.
        dialog.Close();
        Step();
    }
}

TEST_F(ConfirmDialogTest, AnEmptyMessageIsLoggedAndShownEmpty) {
    // The capture starts before the message is set, as the error is logged during that call.
    LogCapture log;
    OpenDialog().SetMessage("");
    EXPECT_EQ(log.Count(ConfirmUI::EMPTY_MESSAGE_ERROR), 1);
    EXPECT_EQ(TextOf("ConfirmUI", "panel/content/txt_message"), "");
}

TEST_F(ConfirmDialogTest, ADialogCoversTheScreenBelowIt) {
    ASSERT_TRUE(Open("TestUI", "ScreenA"));
    EXPECT_TRUE(CanTap("ScreenA", "btn_next"));
    OpenDialog().SetInfo("先确认", nullptr);
    // The result is kept for its message, which shows that the button is refused for being covered
    // and not for being disabled or absent.
    testing::AssertionResult covered = CanTap("ScreenA", "btn_next");
    EXPECT_FALSE(covered);
    EXPECT_NE(std::string(covered.message()).find("covered by"), std::string::npos);
    ASSERT_TRUE(Tap("ConfirmUI", "panel/btn_right"));
    Step();
    EXPECT_TRUE(CanTap("ScreenA", "btn_next"));
}

TEST_F(ConfirmDialogTest, AGivenPreUIOpensThatScreenAtTheBottomBeforeTheDialogCloses) {
    OpenDialog().SetInfo("去看看", nullptr).SetPreUI({"TestUI", "ScreenA"});
    ASSERT_TRUE(Tap("ConfirmUI", "panel/btn_right"));
    EXPECT_NE(Screen("ConfirmUI"), nullptr); // Until ScreenA exists.
    ASSERT_TRUE(StepUntil([&] { return Screen("ScreenA") != nullptr; }, 1s));
    // The dialog closes once ScreenA exists, so one more step leaves ScreenA alone.
    Step();
    EXPECT_EQ(ScreenNames(), std::vector<std::string>{"ScreenA"});
}

TEST_F(ConfirmDialogTest, TheRoomLinksAnswerClosesAWatchingDialog) {
    // Declared before the dialog starts watching it, and still alive when the dialog closes and
    // removes its listener.
    Event<const Messages::M0409_RoleAddressResp&> replies;
    ConfirmUI& dialog = OpenDialog();
    dialog.SetInfo("网络中断", nullptr).WatchRoleAddress(replies);
    EXPECT_FALSE(dialog.beforePopInvite());
    // A default-made answer is enough to close the dialog, with no tap.
    replies.Raise(Messages::M0409_RoleAddressResp());
    Step();
    EXPECT_EQ(Screen("ConfirmUI"), nullptr);
    // A closed dialog must leave no listener behind, or a later answer would call into a destroyed
    // object.
    EXPECT_EQ(replies.ListenerCount(), 0u);
}

TEST_F(ConfirmDialogTest, ShowHandsTheOpenerTheFilledDialogOrNoneWhenItCannotBeMade) {
    std::vector<std::string> answers;
    auto show = [&] {
        // The opener's callback runs for each call, with null when no dialog could be made, so an
        // opener learns of the failure and does not wait for a dialog that never comes.
        ConfirmUI::Show("要退出吗？", "", nullptr, "退出", nullptr, [&](ConfirmUI* dialog) {
            answers.push_back(dialog ? dialog->txt_message->PlainText() : "none");
        });
    };
    show();
    // Takes the dialog's template away, so the second call has nothing to make it from.
    ResourceManager::Instance()->SetBuiltInTemplate("ConfirmUI", nullptr);
    show();
    Object::Destroy(root().gameObject());
    Step();
    show();
    EXPECT_EQ(answers, (std::vector<std::string>{"要退出吗？", "none", "none"}));
}

} // namespace
