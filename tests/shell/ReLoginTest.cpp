/*
 * Drives the re-login flow as a component on the screen root. Once started, it opens the role
 * screen, signs the account out and raises onReady; a role-ready notice given after that makes it
 * open the next screen and remove itself. The sign-out depends on the role screen: when that
 * cannot open, the flow ends with the account and the data refresh untouched. The base fixture
 * prepares the signed-in state, and its two subclasses differ only in the assets they supply.
 */
#include "shell/ReLogin.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "base/HomeTask.h"
#include "base/MessageManager.h"
#include "base/RestartNotice.h"
#include "loading/ResourcesLoader.h"
#include "platform/core/GameObject.h"
#include "platform/ui/ScriptRegistry.h"
#include "server/AccountManager.h"
#include "server/DataHandler.h"
#include "sim/SimulatedAndroid.h"
#include "support/EventRecorder.h"
#include "support/ScreenTest.h"
#include "ui/IInvitePopup.h"
#include "ui/LoadUI.h"
#include "ui/UITool.h"
#include "ui/UIView.h"

namespace {

using namespace std::chrono_literals;

// Only its presence on the screen matters here, so the notice it has to implement does nothing.
class ReLoginInvitePopup final : public UIView, public IInvitePopup {
public:
    void OnNoticePk(const Messages::M0415_NoticePkResp&) override {}
};

// The re-login flow on the screen root, with a signed-in account, the data hub refreshing and
// the simulated partner host; the account screens are stand-in templates of tests/server.
class ReLoginTestBase : public ScreenTest {
protected:
    explicit ReLoginTestBase(const std::vector<std::filesystem::path>& extraAssets) : ScreenTest(extraAssets) {
        // Registered before a screen is opened, so that a template naming this script can find it.
        ScriptRegistry::Register<ReLoginInvitePopup>("ReLoginInvitePopup");
        android = std::make_unique<sim::SimulatedAndroid>();
        MessageManager::Initialize();
        HomeTask::Initialize();
        RoleInfo role;
        role.userId = 10001;
        role.token = "game-token";
        // The account is signed in before the refresh starts. Both are set up so that the cases
        // can tell whether the flow has ended them or left them alone.
        AccountManager::Initialize().current = role;
        DataHandler::Initialize().RefreshData();
        // Any speed other than 1 would do: the home-screen case expects 1 at the end, which then
        // has to be the flow's own doing.
        ResourcesLoader::Instance()->SetSpeed(5);
        readySubscription = ReLogin::onReady.Subscribe([this] { ++readyCount; });
    }
    ~ReLoginTestBase() override {
        // The restart notice and one frame come while the simulated Android side still exists, so
        // that whatever reacts to them can still reach it.
        RestartNotice().Raise();
        Step();
        android.reset();
    }

    // As the screen root's Relogin adds it.
    void StartReLogin() { root().gameObject().AddComponent<ReLogin>(); }
    ReLogin* Flow() { return root().gameObject().GetComponent<ReLogin>(); }
    // The count is not reset, so this waits for the first sign-out only; it returns false when
    // none comes within five seconds.
    bool StepUntilLoggedOut() {
        return StepUntil([this] { return readyCount > 0; }, 5s);
    }

    std::unique_ptr<sim::SimulatedAndroid> android;
    // The subscribed callback writes this count, so it is declared before the subscription and
    // outlives it on destruction.
    int readyCount = 0;
    Subscription readySubscription;
};

class ReLoginTest : public ReLoginTestBase {
protected:
    ReLoginTest() : ReLoginTestBase({LOGIN_TEST_ASSETS_DIR}) {}
};

TEST_F(ReLoginTest, SignsOutOnceTheRoleScreenIsOpen) {
    ASSERT_NE(Open("CommonUI", "BeInvited"), nullptr);
    // Created after the fixture has set the role, so the one update it counts is the sign-out,
    // reported as a null role.
    EventRecorder<const RoleInfo*> roleUpdates(AccountManager::onRoleUpdate);
    StartReLogin();
    ASSERT_TRUE(StepUntilLoggedOut());

    EXPECT_EQ(readyCount, 1);
    const std::vector<std::string> names = ScreenNames();
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.front(), "CreateUI");
    EXPECT_EQ(Screen("BeInvited"), nullptr);
    EXPECT_EQ(AccountManager::Instance()->Current(), nullptr);
    ASSERT_EQ(roleUpdates.Count(), 1u);
    EXPECT_EQ(roleUpdates.Last(), nullptr);
    EXPECT_FALSE(DataHandler::Instance()->IsRefreshing());
    // Signing out does not end the flow: it stays on the root, waiting for the role-ready notice.
    ASSERT_NE(Flow(), nullptr);
    EXPECT_TRUE(Flow()->IsLoggedOut());
}

TEST_F(ReLoginTest, OpensTheHomeScreenWhenTheRoleIsReadyAndRemovesItself) {
    StartReLogin();
    ASSERT_TRUE(StepUntilLoggedOut());
    // The wait display is started by hand before the notice, so that the final check on loadUI
    // shows it being taken down.
    UITool::WaitHTTP();
    Step(2);
    UIView* reporting = Screen("CreateUI")->GetComponent<UIView>();
    ASSERT_NE(reporting, nullptr);

    // The screen that reports the role is handed over; it must be gone once the home screen is
    // open.
    Flow()->onRoleDataReady(reporting);
    ASSERT_TRUE(StepUntil([this] { return Flow() == nullptr; }, 5s));

    const std::vector<std::string> names = ScreenNames();
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.front(), "HomeUI");
    EXPECT_EQ(Screen("CreateUI"), nullptr);
    EXPECT_EQ(ResourcesLoader::Instance()->speed(), 1);
    ASSERT_NE(UITool::loadUI(), nullptr);
    EXPECT_FALSE(UITool::loadUI()->gameObject().activeSelf());
}

TEST_F(ReLoginTest, AnFtpTestOpensTheSexEditorInstead) {
    android->World().host.isFtp = true;
    StartReLogin();
    ASSERT_TRUE(StepUntilLoggedOut());
    // No reporting screen is needed: the flow goes on with null as well.
    Flow()->onRoleDataReady(nullptr);
    ASSERT_TRUE(StepUntil([this] { return Flow() == nullptr; }, 5s));

    EXPECT_NE(Screen("ChangeSexUI"), nullptr);
    EXPECT_EQ(Screen("HomeUI"), nullptr);
}

TEST_F(ReLoginTest, ARoleReadyNoticeCountsOnlyAfterTheSignOutAndOnlyOnce) {
    StartReLogin();
    Step(); // started; the role screen is still on its way
    ASSERT_NE(Flow(), nullptr);
    // Too early, as the sign-out has not happened yet. The notice is dropped, not kept for later,
    // so no home screen follows from it.
    Flow()->onRoleDataReady(nullptr);
    ASSERT_TRUE(StepUntilLoggedOut());
    EXPECT_EQ(Screen("HomeUI"), nullptr);

    // Both calls come in the same frame, before the flow can remove itself; the extra frames below
    // give a wrongly opened second home screen time to appear.
    Flow()->onRoleDataReady(nullptr);
    Flow()->onRoleDataReady(nullptr);
    ASSERT_TRUE(StepUntil([this] { return Flow() == nullptr; }, 5s));
    Step(3);
    const std::vector<std::string> names = ScreenNames();
    EXPECT_EQ(std::count(names.begin(), names.end(), std::string("HomeUI")), 1);
}

// With a role screen's template that cannot be read.
class ReLoginWithoutScreensTest : public ReLoginTestBase {
protected:
    ReLoginWithoutScreensTest() : ReLoginTestBase({BROKEN_CHOOSER_ASSETS_DIR}) {}
};

TEST_F(ReLoginWithoutScreensTest, ARoleScreenThatCannotOpenLeavesTheAccountSignedIn) {
    StartReLogin();
    // The flow removing itself is the only signal to wait for here, since onReady is not raised
    // when the role screen fails.
    ASSERT_TRUE(StepUntil([this] { return Flow() == nullptr; }, 5s));

    EXPECT_EQ(readyCount, 0);
    ASSERT_NE(AccountManager::Instance()->Current(), nullptr);
    EXPECT_EQ(AccountManager::Instance()->RoleID(), 10001);
    // Because the sign-out waits for the role screen, a failure before it leaves the refresh
    // running along with the account.
    EXPECT_TRUE(DataHandler::Instance()->IsRefreshing());
}

} // namespace
