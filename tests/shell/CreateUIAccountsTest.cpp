/*
 * Drives the account chooser by tapping its cards and checks the screens, toasts, server requests
 * and account store that result. Tests that need a saved account first go through SaveAnAccount,
 * which signs in on the phone screen and leaves one record in the store. The chooser shows a card
 * for each saved account plus the register card, so these tests wait for one card or two. Screens
 * and answers take several frames, so a tap is followed by stepping, mostly until a condition
 * holds or a time limit passes.
 */
#include <chrono>
#include <string>

#include "server/AccountManager.h"
#include "shell/CreateUI.h"
#include "shell/MakerScreenTest.h"
#include "shell/RegisterUI.h"
#include "shell/Role.h"
#include "support/EventRecorder.h"
#include "support/UiHarness.h"

namespace {

using namespace std::chrono_literals;

// The account chooser of the maker's edition over the stand-in servers, with the shipped
// templates: its cards, signing a saved account in again, forgetting one and registering.
class CreateUIAccountsTest : public MakerScreenTest {
protected:
    CreateUIAccountsTest() : MakerScreenTest(Start::Screens, RoleScreen::AllShipped) {}

    // Signs the phone's account in through the phone screen, so that the store saves it.
    void SaveAnAccount(const std::string& phone) {
        ASSERT_GT(GiveRole(phone), 0);
        // Recording starts before the sign-in, so the event cannot be missed.
        EventRecorder<UIView*> ready(RegisterUI::OnRoleDataReady);
        ASSERT_NE(OpenAs<RegisterUI>("LobbyUI", "RegisterUI"), nullptr);
        Step();
        AskAndTypeCode(phone);
        SignInAndAgree();
        ASSERT_TRUE(StepUntil([&] { return ready.Count() == 1; }, 30s));
        root().CloseAllViewInclude("RegisterUI");
        Step(2);
        // Sign-ins do not save accounts: the save file holds it as an earlier visit left it.
        AccountManager& store = *AccountManager::Instance();
        store.accounts.Add(*store.Current());
        ASSERT_TRUE(store.Save());
        // Emptying the list makes the size check below prove the save file; the record added above
        // would satisfy it otherwise.
        store.accounts = {};
        // Loading reports through a callback, so frames are stepped until it has run.
        bool isLoaded = false;
        store.Load([&] { isLoaded = true; });
        ASSERT_TRUE(StepUntil([&] { return isLoaded; }, 10s));
        ASSERT_EQ(store.Accounts().size(), 1u);
    }

    // Looks a card up by account, so the tests do not depend on the order of the cards. The
    // chooser must be open, as its screen is used unchecked; null means no card has that id.
    Role* CardOf(std::int64_t userId) {
        for (Role* card : Screen("CreateUI")->GetComponent<CreateUI>()->Cards())
            if (card->userId == userId)
                return card;
        return nullptr;
    }
};

TEST_F(CreateUIAccountsTest, WithoutASavedAccountOnlyTheRegisterCardShowsAndItOpensThePhoneScreenOnce) {
    CreateUI* chooser = OpenAs<CreateUI>("LobbyUI", "CreateUI");
    ASSERT_NE(chooser, nullptr);
    ASSERT_TRUE(StepUntil([&] { return chooser->Cards().size() == 1; }, 5s));
    Step();
    EXPECT_EQ(TextOf("CreateUI", "info"), CreateUI::FIRST_ACCOUNT);
    Role* card = chooser->Cards()[0];
    // The register card belongs to no account: its id is -1 and its account part is hidden.
    EXPECT_EQ(card->userId, -1);
    EXPECT_FALSE(card->show->activeSelf());
    ASSERT_TRUE(UiHarness::Tap(card->gameObject(), "regist"));
    EXPECT_FALSE(UiHarness::CanTap(card->gameObject(), "regist")) << "the register button works once";
    ASSERT_TRUE(StepUntil([&] { return Screen("RegisterUI") != nullptr; }, 5s));
    Step();
    EXPECT_EQ(Screen("CreateUI"), nullptr) << "the chooser closes once the phone screen is up";
}

TEST_F(CreateUIAccountsTest, ASavedAccountSignsInAgainAndItsDataLoads) {
    SaveAnAccount(PHONE);
    const std::int64_t roleId = AccountManager::Instance()->RoleID();
    EventRecorder<UIView*> ready(CreateUI::OnRoleDataReady);
    CreateUI* chooser = OpenAs<CreateUI>("LobbyUI", "CreateUI");
    ASSERT_NE(chooser, nullptr);
    ASSERT_TRUE(StepUntil([&] { return chooser->Cards().size() == 2; }, 5s));
    Step();
    EXPECT_EQ(TextOf("CreateUI", "info"), CreateUI::CHOOSE_ACCOUNT);
    Role* card = CardOf(roleId);
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->show->activeSelf());
    // Searching backwards from position 0 can match only at the start: "LV12" gives 0, while "12
    // LV" gives npos.
    EXPECT_EQ(UiHarness::TextOf(card->gameObject(), "show/lv").rfind("LV", 0), 0u);
    ASSERT_TRUE(UiHarness::Tap(card->gameObject(), "show/enter"));
    ASSERT_TRUE(StepUntil([&] { return ready.Count() == 1; }, 30s));
    // The event carries the screen that finished loading, here the chooser and not the phone
    // screen.
    EXPECT_EQ(ready.Last(), chooser);
    EXPECT_EQ(AccountManager::Instance()->RoleID(), roleId);
    EXPECT_FALSE(GameRequests("/role/login").empty());
}

TEST_F(CreateUIAccountsTest, ForgettingAnAccountAsksFirstAndRemovesItsCardAndRecord) {
    SaveAnAccount(PHONE);
    const std::int64_t roleId = AccountManager::Instance()->RoleID();
    CreateUI* chooser = OpenAs<CreateUI>("LobbyUI", "CreateUI");
    ASSERT_NE(chooser, nullptr);
    ASSERT_TRUE(StepUntil([&] { return chooser->Cards().size() == 2; }, 5s));
    Step();
    Role* card = CardOf(roleId);
    ASSERT_NE(card, nullptr);
    // Tapping remove only opens the question; the record and the card go after the right button of
    // the dialog.
    ASSERT_TRUE(UiHarness::Tap(card->gameObject(), "show/remove"));
    ASSERT_TRUE(StepUntil([&] { return Screen("ConfirmUI") != nullptr; }, 5s));
    Step();
    EXPECT_EQ(TextOf("ConfirmUI", "panel/content/txt_message"), Role::REMOVE_QUESTION);
    ASSERT_TRUE(Tap("ConfirmUI", "panel/btn_right"));
    Step(2);
    EXPECT_EQ(AccountManager::Instance()->GetRoleInfo(roleId), nullptr);
    EXPECT_EQ(AccountManager::Instance()->Current(), nullptr) << "the current account was the one forgotten";
    EXPECT_EQ(chooser->Cards().size(), 1u) << "the register card stays";
}

TEST_F(CreateUIAccountsTest, AnExpiredAccountIsToldAndGoesToThePhoneScreenWithItsNumberLocked) {
    SaveAnAccount(PHONE);
    const std::int64_t roleId = AccountManager::Instance()->RoleID();
    // Changes the stored record through its pointer, before the chooser opens, so the card meets
    // an account without a token.
    AccountManager::Instance()->GetRoleInfo(roleId)->token.clear(); // nothing left to sign in again with
    CreateUI* chooser = OpenAs<CreateUI>("LobbyUI", "CreateUI");
    ASSERT_NE(chooser, nullptr);
    ASSERT_TRUE(StepUntil([&] { return chooser->Cards().size() == 2; }, 5s));
    Step();
    // Counted before the tap, because saving the account may already have sent sign-ins; comparing
    // the counts isolates what the tap causes.
    const std::size_t signIns = GameRequests("/role/login").size();
    ASSERT_TRUE(UiHarness::Tap(CardOf(roleId)->gameObject(), "show/enter"));
    ASSERT_TRUE(StepUntil([&] { return TracedContaining(std::string("toast: ") + CreateUI::EXPIRED); }, 5s));
    // Waits for both conditions, since the two screens can be open together for a moment during
    // the change.
    ASSERT_TRUE(StepUntil([&] { return Screen("RegisterUI") != nullptr && Screen("CreateUI") == nullptr; }, 5s));
    Step();
    EXPECT_EQ(TextOf("RegisterUI", "panel/phoneInput"), PHONE);
    EXPECT_FALSE(CanTap("RegisterUI", "panel/phoneInput")) << "the number is locked";
    EXPECT_EQ(GameRequests("/role/login").size(), signIns) << "no sign-in without a token";
}

} // namespace
