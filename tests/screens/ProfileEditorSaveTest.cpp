/*
 * Drives the profile editors from end to end: a test picks a value, presses finish, then compares
 * the record held by the server, the client's own role and the screens left open. A table pairs
 * three editors with one function that makes the choice and one that checks the stored record, so
 * the success test and the refusal test run the same cases. The hub and an editor take each
 * other's place on screen, and a change of screen spans several frames, so the tests wait for it
 * before they touch the next one. The row lookup of the picker is checked last, without a screen.
 */
#include <functional>
#include <string>

#include "ProfileScreensTest.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Toggle.h"
#include "screens/home/BodyPicker.h"
#include "screens/home/ChangeCityUI.h"
#include "screens/home/ChangeHeightUI.h"
#include "screens/home/ChangeSexUI.h"
#include "screens/home/ChangeTitleUI.h"
#include "standin/StandinServer.h"
#include "ui/ScrollView.h"
#include "ui/UIViewRoot.h"

namespace {

using namespace std::chrono_literals;

const char* const HUB = "ChangeRoleInfoUI";

class ProfileEditorSaveTest : public ProfileScreensTest {
protected:
    void SetUp() override { SignIn(); }

    // Opens the editor from the hub the way a rider does.
    GameObject* OpenEditor(const std::string& hubButton, const std::string& editor) {
        // After a successful save the hub is already back on screen and is used again; it is
        // opened from the bundle only when it is not there, as on the first call or after a test
        // has closed it.
        if (!Screen(HUB) && !Open("LobbyUI", HUB, 0))
            return nullptr;
        Step();
        // These are EXPECT checks because ASSERT cannot be used in a function that returns a
        // value. A failed step therefore runs on to the return, and the caller stops on the null
        // pointer.
        EXPECT_TRUE(Tap(HUB, "list/" + hubButton));
        EXPECT_TRUE(StepUntil([&] { return Screen(editor) != nullptr && Screen(HUB) == nullptr; }, WAIT))
            << testing::PrintToString(ScreenNames()) << testing::PrintToString(TraceLines());
        Step();
        return Screen(editor);
    }

    bool Toasted(const std::string& text) {
        return StepUntil([&] { return Traced("toast: " + text); }, WAIT);
    }
};

// One row of the editor table. The editor field is both the screen name to wait for and the one to
// tap in, choose gets the root object of that screen, and stored gets the role record read back
// from the server.
struct EditorCase {
    const char* what;
    const char* hubButton;
    const char* editor;
    std::function<void(GameObject&)> choose;
    std::function<void(const nlohmann::json&)> stored;
};

// The wheel as a rider leaves it on a row.
void Roll(GameObject& screen, const char* picker, const std::string& row) {
    // Puts the wheel straight on the row with this text, with no drag. The picker must exist in
    // the screen, since the result of FindChild is dereferenced unchecked.
    BodyPicker::PlaceAt(*screen.FindChild(picker)->GetComponent<ScrollView>(), row);
}

// Each choice differs from the fixture role (sex 男, height 175, weight 70, city 330100), so a save
// that did nothing would fail the stored check. The second case moves two wheels before a single
// finish.
const EditorCase EDITORS[] = {
    {"sex", "btn_sex", "ChangeSexUI",
     [](GameObject& screen) { screen.FindChild("content/tgl_female")->GetComponent<Toggle>()->SetIsOn(true); },
     [](const nlohmann::json& role) { EXPECT_EQ(role["sex"], "女"); }},
    {"height and weight", "btn_weight", "ChangeHeightUI",
     [](GameObject& screen) {
         Roll(screen, "sv_height", "182");
         Roll(screen, "sv_weight", "64");
     },
     [](const nlohmann::json& role) {
         EXPECT_EQ(role["height"], "182");
         EXPECT_EQ(role["weight"], "64");
     }},
    {"city", "btn_city", "ChangeCityUI",
     [](GameObject& screen) {
         // 上海 is the second city of the table.
         ScrollView* picker = screen.FindChild("sv_city")->GetComponent<ScrollView>();
         // The content moves by whole rows from the first one: for row 2 the factor is 1 - 2 = -1,
         // so rows 80 units high would put it at y = -80.
         picker->content->SetAnchoredPosition({0, picker->itemSize().y * (1 - 2)});
     },
     [](const nlohmann::json& role) { EXPECT_EQ(role["regionCity"], 310000); }},
};

TEST_F(ProfileEditorSaveTest, EachEditorSavesThroughTheStandinAndTheHubFollows) {
    for (const EditorCase& c : EDITORS) {
        SCOPED_TRACE(c.what);
        // All three editors raise the same toast text, so without this the line left by the
        // previous round would satisfy Toasted at once.
        ClearTrace();
        GameObject* editor = OpenEditor(c.hubButton, c.editor);
        ASSERT_NE(editor, nullptr);
        c.choose(*editor);
        StepFor(0.5s);
        ASSERT_TRUE(Tap(c.editor, "btn_finish"));
        EXPECT_TRUE(Toasted("修改成功"));
        EXPECT_TRUE(StepUntil([&] { return Screen(HUB) != nullptr && Screen(c.editor) == nullptr; }, WAIT));
        // StoredRole asks the server anew, so this checks what was really saved and not what the
        // client believes.
        c.stored(StoredRole());
        EXPECT_EQ(StoredRole()["userName"], NAME) << "the rest of the profile is sent as it was";
    }
    // The client's copy is read after all the saves: the sex from the first round must have
    // survived the height and city updates that followed.
    const RoleInfo* role = AccountManager::Instance()->Current();
    EXPECT_EQ(role->sex, "女");
    EXPECT_EQ(role->height, "182");
    EXPECT_EQ(role->regionCity, 310000);
}

TEST_F(ProfileEditorSaveTest, ARefusalKeepsTheOldValueAndTheEditorAnswersAgain) {
    for (const EditorCase& c : EDITORS) {
        SCOPED_TRACE(c.what);
        ClearTrace();
        // The whole record is kept for comparison, not just the edited field, so a partial write
        // during the refused save would show as well.
        const nlohmann::json before = StoredRole();
        GameObject* editor = OpenEditor(c.hubButton, c.editor);
        ASSERT_NE(editor, nullptr);
        c.choose(*editor);
        StepFor(0.5s);
        // The token is swapped only after the editor has opened, so it is the save that gets
        // refused. StoredRole sends the fixture's own token member and can still read the record.
        const std::string signedIn = AccountManager::Instance()->current->token;
        AccountManager::Instance()->current->token = "a-token-the-standin-never-issued";
        ASSERT_TRUE(Tap(c.editor, "btn_finish"));
        EXPECT_TRUE(Toasted("修改失败"));
        // The real token goes back at once; otherwise the next round would remember the false one
        // as the signed-in token.
        AccountManager::Instance()->current->token = signedIn;
        if (Screen("ConfirmUI")) { // the transport's dialog of the server's refusal
            ASSERT_TRUE(Tap("ConfirmUI", "panel/btn_right"));
        }
        StepFor(1.5s);
        EXPECT_NE(Screen(c.editor), nullptr) << "the editor stays";
        // A failed save must leave the finish button usable, so that the rider can try again
        // without reopening the editor.
        EXPECT_TRUE(CanTap(c.editor, "btn_finish"));
        EXPECT_EQ(StoredRole(), before);
        ASSERT_TRUE(Tap(c.editor, "top/btn_back"));
        ASSERT_TRUE(StepUntil([&] { return Screen(HUB) != nullptr && Screen(c.editor) == nullptr; }, WAIT));
        // With the hub closed, OpenEditor opens a new one for the next case.
        Screen(HUB)->GetComponent<UIView>()->Close();
        Step();
    }
    EXPECT_EQ(AccountManager::Instance()->Current()->sex, "男");
}

TEST_F(ProfileEditorSaveTest, ATransportFailureOffersTheRetryWhichSendsTheSameChoice) {
    GameObject* editor = OpenEditor("btn_weight", "ChangeHeightUI");
    ASSERT_NE(editor, nullptr);
    Roll(*editor, "sv_height", "190");
    StepFor(0.5s);
    (*server)->Faults().Set(standin::StandinServer::GamePath("/role/update"), standin::Fault::Drop(),
                            standin::FaultRepeat::Always());
    // The fault was set after the editor had opened and repeats for every update request until it
    // is cleared, so the save cannot get through by itself.
    ASSERT_TRUE(Tap("ChangeHeightUI", "btn_finish"));
    ASSERT_TRUE(StepUntil([&] { return Screen("ConfirmUI") != nullptr; }, WAIT));
    Step();
    EXPECT_EQ(TextOf("ConfirmUI", "panel/content/txt_message"), UIViewRoot::NETWORK_RETRY_MESSAGE);
    EXPECT_EQ(StoredRole()["height"], "175");
    (*server)->Faults().ClearAll();
    // The fault is cleared before the retry is confirmed. The wheel is not touched again, so a
    // stored 190 shows that the retry carried the first choice.
    ASSERT_TRUE(Tap("ConfirmUI", "panel/btn_right"));
    EXPECT_TRUE(Toasted("修改成功"));
    EXPECT_EQ(StoredRole()["height"], "190");
}

TEST_F(ProfileEditorSaveTest, TheTitleBadgeOpensTheTitleEditorWhichSavesAndReturnsToTheProfile) {
    ASSERT_NE(Open("LobbyUI", "RoleInfoUI", 0), nullptr);
    Step();
    ASSERT_TRUE(Tap("RoleInfoUI", "card/img_title"));
    ASSERT_TRUE(StepUntil([&] { return Screen("ChangeTitleUI") != nullptr && Screen("RoleInfoUI") == nullptr; }, WAIT));
    Step();
    ChangeTitleUI* titles = Screen("ChangeTitleUI")->GetComponent<ChangeTitleUI>();
    std::vector<std::string> order;
    // Each toggle is named after its title number, and a star marks the one that is on. The
    // fixture role owns 7, 2 and 5 and wears 2, which gives "2*", "5", "7".
    for (const Ref<Toggle>& toggle : titles->TitleGroups)
        order.push_back(toggle->gameObject().name() + (toggle->isOn() ? "*" : ""));
    EXPECT_EQ(order, (std::vector<std::string>{"2*", "5", "7"})) << "owned titles ascending, the current one on";

    // Finishing without a change returns without a request.
    const std::size_t updates = ProfileUpdates();
    ASSERT_TRUE(Tap("ChangeTitleUI", "btn_finish"));
    ASSERT_TRUE(StepUntil([&] { return Screen("RoleInfoUI") != nullptr && Screen("ChangeTitleUI") == nullptr; }, WAIT));
    EXPECT_EQ(ProfileUpdates(), updates);

    Step();
    ASSERT_TRUE(Tap("RoleInfoUI", "card/img_title"));
    ASSERT_TRUE(StepUntil([&] { return Screen("ChangeTitleUI") != nullptr; }, WAIT));
    Step();
    ASSERT_TRUE(Tap("ChangeTitleUI", "titles/7"));
    ASSERT_TRUE(Tap("ChangeTitleUI", "btn_finish"));
    EXPECT_TRUE(Toasted("修改成功"));
    ASSERT_TRUE(StepUntil([&] { return Screen("RoleInfoUI") != nullptr && Screen("ChangeTitleUI") == nullptr; }, WAIT));
    EXPECT_EQ(StoredRole()["title"], 7);
    EXPECT_EQ(AccountManager::Instance()->Current()->title, 7);
}

// Between 40 and 150 the row is the leading whole number minus 40, so "75" and "75.5kg" both give
// 35. The below-range and above-range texts have the negative rows -1 and -2. Text without a
// number falls to row 55, the value 95 halfway between the limits.
TEST(BodyPickerRowTest, TheStoredTextPicksTheLoopingRow) {
    struct Case {
        const char* stored;
        int row;
    };
    const Case CASES[] = {{"40-", -1}, {"150+", -2}, {"75", 35}, {"75.5kg", 35}, {"40", 0}, {"", 55}, {"abc", 55}};
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(BodyPicker::RowOf(40, 150, c.stored), c.row);
    }
}

} // namespace
