/*
 * Raises reply codes and heartbeats by hand and checks which dialogs the screen root opens for
 * them. Reply errors open their dialog within the raise, while a kick-off only sets a flag that a
 * watcher turns into a dialog some frames later, hence the steps before those checks. Three pieces
 * of root state decide the outcome: the network error flag, the loading flag and the kick-off
 * flag. The tests set and clear them in different orders to show when a further notice is let
 * through.
 */
#include <chrono>

#include "TestScreens.h"
#include "rooms/UDPClient.h"
#include "transport/HttpUtility.h"
#include "ui/ConfirmUI.h"

namespace {

using namespace std::chrono_literals;

class RootNoticeTest : public UiScreenTest {
protected:
    // The role id is the only field these tests vary: 0 signals a kick-off, another id such as 42
    // does not.
    static Messages::M0414_HeartbeatResp Heartbeat(std::int64_t roleId) {
        Messages::M0414_HeartbeatResp resp;
        resp.set_roleid(roleId);
        return resp;
    }
    // Counts by screen name, so dialogs of different kinds add up; each comparison contributes 0
    // or 1.
    int Dialogs() const {
        int count = 0;
        for (const std::string& name : ScreenNames())
            count += name == "ConfirmUI";
        return count;
    }
};

TEST_F(RootNoticeTest, ReplyCodesBecomeTheirDialogsWithOneCentredButton) {
    struct Case {
        std::int64_t code;
        const char* message;
        const char* shown;
    };
    // For -1 the text sent with the reply is shown as it is; -100 and 500 come without one and get
    // a fixed text.
    const Case CASES[] = {{-100, "", "数据异常"}, {-1, "手机号格式不对", "手机号格式不对"}, {500, "", "通讯异常"}};
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.code);
        HttpUtility::motionNotify.Raise(c.code, c.message);
        // There is no step between the raise and this count, so the dialog must already be open.
        ASSERT_EQ(Dialogs(), 1);
        EXPECT_EQ(TextOf("ConfirmUI", "panel/content/txt_message"), c.shown);
        EXPECT_FALSE(IsShown("ConfirmUI", "panel/btn_left"));
        EXPECT_EQ(TextOf("ConfirmUI", "panel/btn_right"), "确定");
        // 960 is the middle of the 1920 wide screen: with the left button hidden, the right one
        // moves to the centre.
        EXPECT_FLOAT_EQ(UiHarness::ScreenCenterOf(*Screen("ConfirmUI"), "panel/btn_right").x, 960);
        ASSERT_TRUE(Tap("ConfirmUI", "panel/btn_right"));
        // A closed dialog is gone from the list after the next frame, so the count has to wait for
        // it.
        Step();
        EXPECT_EQ(Dialogs(), 0);
    }
    // Neither 0 nor 7 opens a dialog.
    HttpUtility::motionNotify.Raise(0, "");
    HttpUtility::motionNotify.Raise(7, "");
    EXPECT_EQ(Dialogs(), 0);
}

// However often a reply fails, one dialog of a kind shows at a time; once it is gone the next one shows.
TEST_F(RootNoticeTest, EachKindOfErrorDialogShowsOnceAtATime) {
    for (int i = 0; i < 5; ++i)
        HttpUtility::motionNotify.Raise(-100, "");
    EXPECT_EQ(Dialogs(), 1);
    HttpUtility::motionNotify.Raise(-1, "手机号格式不对");
    HttpUtility::motionNotify.Raise(-1, "手机号格式不对");
    // The -100 dialog is still open, and the two equal -1 notices add just one more.
    EXPECT_EQ(Dialogs(), 2) << "another text is another kind";
    root().CloseAllViewInclude<ConfirmUI>();
    Step();
    HttpUtility::motionNotify.Raise(-100, "");
    EXPECT_EQ(Dialogs(), 1);
    root().CloseAllViewInclude<ConfirmUI>();
    Step();
    // 500 and 502 share one kind, so the second notice adds nothing.
    HttpUtility::motionNotify.Raise(500, "");
    HttpUtility::motionNotify.Raise(502, "");
    EXPECT_EQ(Dialogs(), 1);
    EXPECT_TRUE(root().networkError());
    ASSERT_TRUE(Tap("ConfirmUI", "panel/btn_right"));
    // The flag drops on the tap itself, before the frame in which the dialog goes away.
    EXPECT_FALSE(root().networkError());
    Step();
    // With the flag cleared and the dialog gone, another communication failure may show again.
    HttpUtility::motionNotify.Raise(400, "");
    EXPECT_EQ(Dialogs(), 1);
}

TEST_F(RootNoticeTest, TheNetworkFlagClearsWhenItsDialogGoesAwayByAnyPath) {
    HttpUtility::motionNotify.Raise(503, "");
    ASSERT_EQ(Dialogs(), 1);
    // Closes the dialog without its button. If the flag were cleared only by the tap, it would
    // stay set here and block the next failure's dialog.
    root().CloseAllViewInclude<ConfirmUI>();
    Step(2);
    EXPECT_FALSE(root().networkError());
    HttpUtility::motionNotify.Raise(503, "");
    EXPECT_EQ(Dialogs(), 1);
}

TEST_F(RootNoticeTest, CommunicationFailuresShowNothingDuringASceneChange) {
    root().SetLoading(true);
    HttpUtility::motionNotify.Raise(500, "");
    EXPECT_EQ(Dialogs(), 0);
    // The flag has to stay clear as well, or the failure raised after loading would be taken for a
    // repeat.
    EXPECT_FALSE(root().networkError());
    root().SetLoading(false);
    HttpUtility::motionNotify.Raise(500, "");
    EXPECT_EQ(Dialogs(), 1);
}

TEST_F(RootNoticeTest, AKickOffShowsOneDialogAndSilencesEveryLaterNotice) {
    UDPClient::onHeartbeat.Raise(Heartbeat(42));
    Step(2);
    EXPECT_FALSE(root().kickOff());
    // A heartbeat with role 0 and reply code 1 both report a kick-off; arriving together they must
    // still give a single dialog.
    UDPClient::onHeartbeat.Raise(Heartbeat(0));
    HttpUtility::motionNotify.Raise(1, "");
    EXPECT_TRUE(root().kickOff());
    Step(2);
    ASSERT_EQ(Dialogs(), 1);
    EXPECT_EQ(TextOf("ConfirmUI", "panel/content/txt_message"), "您的账号在其他设备登录。");
    EXPECT_EQ(TextOf("ConfirmUI", "panel/btn_right"), "关闭");
    EXPECT_EQ(TextOf("ConfirmUI", "panel/btn_left"), "重启");
    HttpUtility::motionNotify.Raise(-100, "");
    HttpUtility::motionNotify.Raise(500, "");
    UDPClient::onHeartbeat.Raise(Heartbeat(0));
    HttpUtility::motionNotify.Raise(1, "");
    Step(5);
    EXPECT_EQ(Dialogs(), 1);
    // The trace puts the left button before the right one.
    EXPECT_TRUE(Traced("dialog: 您的账号在其他设备登录。 [重启] [关闭]"));
    ASSERT_TRUE(Tap("ConfirmUI", "panel/btn_left"));
    EXPECT_TRUE(Traced("restart"));
}

TEST_F(RootNoticeTest, TheKickOffWatcherRunsOnceInTheRootsLife) {
    // Cleared before and after the watcher has seen it, as a rebuilt home clears it.
    HttpUtility::motionNotify.Raise(1, "");
    // The flag is cleared before a frame has passed, so the watcher never sees it and can still
    // run for the next kick-off.
    root().ClearKickOff();
    Step(2);
    EXPECT_EQ(Dialogs(), 0);
    HttpUtility::motionNotify.Raise(1, "");
    Step(2);
    ASSERT_EQ(Dialogs(), 1);
    root().CloseAllViewInclude<ConfirmUI>();
    root().ClearKickOff();
    EXPECT_FALSE(root().kickOff());
    Step(2);
    // The watcher has now shown its dialog once. Later kick-offs still set the flag, which can be
    // cleared again, but no dialog follows in either round.
    for (int i = 0; i < 2; ++i) {
        UDPClient::onHeartbeat.Raise(Heartbeat(0));
        EXPECT_TRUE(root().kickOff());
        Step(3);
        EXPECT_EQ(Dialogs(), 0);
        root().ClearKickOff();
    }
}

TEST_F(RootNoticeTest, TheKickOffCodeAloneOpensTheDialog) {
    HttpUtility::motionNotify.Raise(1, "");
    Step(2);
    EXPECT_EQ(Dialogs(), 1);
    EXPECT_EQ(TextOf("ConfirmUI", "panel/content/txt_message"), UIViewRoot::KICK_OFF_MESSAGE);
}

} // namespace
