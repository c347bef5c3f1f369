/*
 * Follows an invitation from the notice to a single "BeInvited" pop-up, and the pop-up's
 * acceptance events back to the open screens. Notices are handed to the views directly through
 * Broadcast or raised on the room client's event, and the probe pop-up records the inviters it was
 * given. Ordinary screens allow the pop-up, answer its questions and close on acceptance, whereas
 * the dialog and the loading view refuse it and stay silent. Opening and closing take effect over
 * frames, so the tests step before they count screens.
 */
#include <chrono>

#include "TestScreens.h"
#include "rooms/UDPClient.h"
#include "ui/ConfirmUI.h"
#include "ui/LoadUI.h"

namespace {

using namespace std::chrono_literals;

class InvitePopupTest : public UiScreenTest {
protected:
    static Messages::M0415_NoticePkResp Notice(const std::string& inviter) {
        Messages::M0415_NoticePkResp resp;
        resp.set_rolename(inviter);
        resp.set_roleid(7);
        return resp;
    }
    // Every open screen hears the notice, as from the room client (the pop-up hears it itself).
    void Broadcast(const Messages::M0415_NoticePkResp& resp) {
        for (UIView* view : root().Views())
            if (!dynamic_cast<InvitePopupProbe*>(view))
                view->OnNoticePk(resp);
    }
    // Counts by name, because looking the screen up would not reveal a second pop-up.
    int Popups() const {
        std::vector<std::string> names = ScreenNames();
        return static_cast<int>(std::count(names.begin(), names.end(), std::string("BeInvited")));
    }
};

TEST_F(InvitePopupTest, OneNoticeOpensOnePopupHoweverManyScreensAllowIt) {
    ASSERT_TRUE(Open("TestUI", "ScreenA"));
    ASSERT_TRUE(Open("TestUI", "ScreenB"));
    Broadcast(Notice("小明"));
    ASSERT_TRUE(StepUntil([&] { return Popups() > 0; }, 1s));
    // Extra frames in which a second pop-up, asked for by the other screen, would have time to
    // appear.
    Step(2);
    EXPECT_EQ(Popups(), 1);
    InvitePopupProbe* popup = Screen("BeInvited")->GetComponent<InvitePopupProbe>();
    EXPECT_EQ(popup->inviters, std::vector<std::string>{"小明"});

    Step();
    Broadcast(Notice("小红"));
    // The pop-up already open takes the second inviter into its list, and no other one is opened.
    EXPECT_EQ(Popups(), 1);
    EXPECT_EQ(popup->inviters, (std::vector<std::string>{"小明", "小红"}));
}

TEST_F(InvitePopupTest, TheRoomClientsNoticeReachesEveryOpenScreenAndOpensOnePopup) {
    // ScreenA is opened twice, so two of the three listeners share a name.
    for (const char* name : {"ScreenA", "ScreenB", "ScreenA"})
        ASSERT_TRUE(Open("TestUI", name));
    GameObject* hidden = Screen("ScreenB");
    hidden->SetActive(false); // Hidden screens still hear the notices.
    UDPClient::onNoticePk.Raise(Notice("小明"));
    ASSERT_TRUE(StepUntil([&] { return Popups() > 0; }, 1s));
    Step(2);
    EXPECT_EQ(Popups(), 1);
    EXPECT_EQ(Screen("BeInvited")->GetComponent<InvitePopupProbe>()->inviters, std::vector<std::string>{"小明"});
    // The next notice is raised after a listening screen is destroyed, so it must no longer be
    // called.
    Object::Destroy(*hidden);
    Step();
    UDPClient::onNoticePk.Raise(Notice("小红"));
    Step();
    EXPECT_EQ(Popups(), 1);
}

TEST_F(InvitePopupTest, DialogsAndLoadingViewsRefuseThePopup) {
    ConfirmUI* dialog = OpenAs<ConfirmUI>("LobbyUI", "ConfirmUI");
    LoadUI* loading = OpenAs<LoadUI>("LobbyUI", "LoadUI");
    ASSERT_TRUE(dialog && loading);
    // Keeps the loading view from closing by itself, so that its presence at the end says
    // something about the acceptance alone.
    loading->Keep(true);
    UDPClient::onNoticePk.Raise(Notice("小明"));
    Step(3);
    EXPECT_EQ(Popups(), 0);
    int answers = 0;
    dialog->beforeInviteAccepted([&](bool) { ++answers; });
    dialog->afterInviteAccepted([&](bool) { ++answers; });
    // The callbacks are never called, not even with false.
    EXPECT_EQ(answers, 0);
    loading->onInviteAccpeted(true);
    Step();
    EXPECT_NE(Screen("LoadUI"), nullptr);
}

TEST_F(InvitePopupTest, AScreenThatAllowsThePopupAnswersAndCloseOnAcceptance) {
    ProbeScreen* screen = OpenAs<ProbeScreen>("TestUI", "ScreenA");
    ASSERT_NE(screen, nullptr);
    std::vector<bool> answers;
    screen->beforeInviteAccepted([&](bool ok) { answers.push_back(ok); });
    screen->afterInviteAccepted([&](bool ok) { answers.push_back(ok); });
    // Both answers are there without a step, so the callbacks run inside the calls.
    EXPECT_EQ(answers, (std::vector<bool>{true, true}));
    screen->onInviteAccpeted(false);
    Step();
    EXPECT_NE(Screen("ScreenA"), nullptr);
    // Only an accepted invitation closes the screen. The refusal above left it open.
    screen->onInviteAccpeted(true);
    Step();
    EXPECT_EQ(Screen("ScreenA"), nullptr);
}

TEST_F(InvitePopupTest, ThePopupsAcceptanceEventsReachEveryOpenScreen) {
    ASSERT_TRUE(Open("TestUI", "ScreenA"));
    ASSERT_TRUE(Open("TestUI", "ScreenB"));
    ASSERT_NE(OpenAs<ConfirmUI>("LobbyUI", "ConfirmUI"), nullptr);
    LoadUI* loading = OpenAs<LoadUI>("LobbyUI", "LoadUI");
    ASSERT_NE(loading, nullptr);
    loading->Keep(true);
    Screen("ScreenB")->SetActive(false); // Hidden screens answer as well.

    int replies = 0;
    // Counts positive answers only, and the one callback serves both events, so the total runs on
    // from 2 to 4.
    const IInvitePopup::Reply reply = [&](bool ok) { replies += ok ? 1 : 0; };
    IInvitePopup::beforeAccepted.Raise(reply);
    EXPECT_EQ(replies, 2); // The dialog and the loading view refuse the pop-up, so they do not answer.
    IInvitePopup::afterAccepted.Raise(reply);
    EXPECT_EQ(replies, 4);
    IInvitePopup::afterAccepted.Raise(IInvitePopup::Reply{}); // Raised without a callback: nobody answers.
    EXPECT_EQ(replies, 4);

    IInvitePopup::onAccepted.Raise(false);
    Step();
    // A refusal closes nothing, whichever kind of screen it reaches.
    EXPECT_EQ(ScreenNames(), (std::vector<std::string>{"ScreenA", "ScreenB", "ConfirmUI", "LoadUI"}));
    IInvitePopup::onAccepted.Raise(true); // An accepted invitation never closes a loading view.
    Step();
    // The dialog does not answer the pop-up's questions, yet it closes on acceptance like the two
    // ordinary screens.
    EXPECT_EQ(ScreenNames(), std::vector<std::string>{"LoadUI"});
    ASSERT_TRUE(Open("TestUI", "ScreenA"));
    IInvitePopup::beforeAccepted.Raise(reply); // The closed screens no longer listen.
    // Only the newly opened ScreenA adds to the 4. Had the two closed screens still listened, the
    // total would be 7.
    EXPECT_EQ(replies, 5);
}

} // namespace
