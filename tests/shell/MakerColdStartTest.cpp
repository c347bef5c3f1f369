#include <chrono>
#include <filesystem>

#include <nlohmann/json.hpp>
#include <spdlog/spdlog.h>

#include "base/Branch.h"
#include "loading/ResourceManager.h"
#include "platform/core/Application.h"
#include "platform/store/Settings.h"
#include "server/AccountManager.h"
#include "shell/LaunchOptions.h"
#include "shell/Main.h"
#include "shell/MakerScreenTest.h"
#include "shell/ManualLogin.h"
#include "shell/RoleUI.h"
#include "shell/Startup.h"
#include "standin/MakerAccountRoutes.h"
#include "support/LogCapture.h"

namespace {

using namespace std::chrono_literals;

// A cold start of the maker's edition, chosen at run time: start-up selects its server, checks
// the bundles of "<version>zumiro", loads its tables and hands over to the manual sign-in, whose
// screens the rider goes through with the finger.
class MakerColdStartTest : public MakerScreenTest {
protected:
    explicit MakerColdStartTest(RoleScreen role = RoleScreen::Probe) : MakerScreenTest(Start::ColdStart, role) {
        // The bundles these screens are made from, as the resource server keeps them for this edition.
        const std::filesystem::path served = resources.Path() / ("3.2.2" + Branch::ZUMIRO.Name()) / "AssetBundles";
        std::filesystem::create_directories(served);
        std::filesystem::copy(data / "AssetBundles", served / "Android", std::filesystem::copy_options::recursive);
        Startup::RegisterScenes();
        LaunchOptions::Current().versionServer = server->BaseUrl();
        GameObject::Create("Main").AddComponent<Main>();
    }
    ~MakerColdStartTest() override { LaunchOptions::Current() = LaunchOptions{}; }

    // The first start asks for the rider's consent before it asks any server.
    void Consent() {
        ASSERT_TRUE(StepUntil([&] { return CanTap("GrantUI", "panel/btn_confirm"); }, 30s)) << "the consent view";
        Step();
        EXPECT_FALSE(TracedContaining("start-up task LoadServer")) << "no server is asked before the consent";
        ASSERT_TRUE(Tap("GrantUI", "panel/btn_confirm"));
    }

    // Up to the sign-in screen, then its button: the account selection opens below.
    void SignInScreenToAccounts() {
        Consent();
        ASSERT_TRUE(StepUntil([&] { return CanTap("LoginUI", "btn_login"); }, 120s)) << "the sign-in screen is up";
        EXPECT_EQ(Screen("LoadUI"), nullptr) << "the loading view has gone";
        ASSERT_TRUE(Tap("LoginUI", "btn_login"));
        ASSERT_TRUE(StepUntil([&] { return Screen("CreateUI") != nullptr && Screen("LoginUI") == nullptr; }, 10s));
        // The account selection's own screen offers the phone sign-in; its stand-in here cannot, so
        // the test opens the phone screen as that screen does.
        ASSERT_NE(Open("LobbyUI", "RegisterUI", -1), nullptr);
        Step();
    }
};

TEST_F(MakerColdStartTest, ANewPhoneAccountSignsInThroughThePhoneScreensAndGoesOnToRoleCreation) {
    SignInScreenToAccounts();
    AskAndTypeCode(PHONE);
    SignInAndAgree();
    ASSERT_TRUE(StepUntil(
        [&] {
            GameObject* role = Screen("RoleUI");
            return role && !role->GetComponent<RoleSetupProbe>()->given.empty();
        },
        30s));
    EXPECT_EQ(Screen("RoleUI")->GetComponent<RoleSetupProbe>()->given[3], PHONE);
    Step();
    EXPECT_EQ(Screen("RegisterUI"), nullptr);
    EXPECT_FALSE(TracedContaining("signed in")) << "the sign-in waits for the role";
    const std::vector<standin::RecordedRequest> checks = AccountRequests("/games/" + std::string(PHONE));
    ASSERT_FALSE(checks.empty());
    EXPECT_EQ(checks[0].headers.find("qudao")->second, "1");
}

TEST_F(MakerColdStartTest, AnAccountWithARoleSignsInAndStartUpOpensTheHomeScreen) {
    ASSERT_GT(GiveRole(PHONE), 0);
    SignInScreenToAccounts();
    AskAndTypeCode(PHONE);
    SignInAndAgree();
    ASSERT_TRUE(StepUntil([&] { return TracedContaining("start-up finished: HomeUI"); }, 60s));
    EXPECT_TRUE(TracedContaining("signed in"));
    EXPECT_EQ(Screen("RegisterUI"), nullptr) << "the reporting screen closes with the sign-in";
    ASSERT_NE(AccountManager::Instance()->Current(), nullptr);
    EXPECT_EQ(AccountManager::Instance()->Current()->phone, PHONE);
    EXPECT_EQ(GameObject::Find("Main") ? GameObject::Find("Main")->GetComponent<ManualLogin>() : nullptr, nullptr);
}

// The build that asks for the unattended test sign-in reads its file and, signed in, always opens
// the home screen, even when the host asks for an FTP test.
TEST_F(MakerColdStartTest, TheTestSignInReadsItsFileAndOpensTheHomeScreen) {
    SetManifest(std::string(R"({"zumiro_test_login": true, "zumiro_test_captcha": ")") + TEST_CODE + "\"}");
    data.Write("assets/test", std::string("phone=") + TEST_PHONE + "\nweight=62\nheight=171\ncity=2\n");
    android->World().host.isFtp = true;
    Consent();
    ASSERT_TRUE(StepUntil([&] { return TracedContaining("start-up finished:"); }, 120s));
    EXPECT_TRUE(TracedContaining("start-up finished: HomeUI"));
    EXPECT_EQ(Screen("LoginUI"), nullptr) << "no screen of the manual sign-in";
    ASSERT_NE(AccountManager::Instance()->Current(), nullptr);
    EXPECT_EQ(AccountManager::Instance()->Current()->phone, TEST_PHONE);
    EXPECT_EQ(AccountManager::Instance()->Current()->weight, "62");
}

TEST_F(MakerColdStartTest, RefusingTheConsentQuitsTheNormalWayAndAsksNoServer) {
    ASSERT_TRUE(StepUntil([&] { return CanTap("GrantUI", "panel/btn_cancel"); }, 30s));
    Step();
    ASSERT_TRUE(Tap("GrantUI", "panel/btn_cancel"));
    ASSERT_TRUE(StepUntil([&] { return android->Host().IsQuitRequested(); }, 10s))
        << "the services go and the partner host closes the application";
    EXPECT_FALSE(Application::IsQuitting()) << "not ended from inside, as the host does it";
    EXPECT_FALSE(TracedContaining("start-up task LoadServer"));
    EXPECT_TRUE(server->Requests().All().empty());
    EXPECT_EQ(Settings::GetInt("first", 0), 0) << "the next start asks again";
}

TEST_F(MakerColdStartTest, TheConsentViewsLinksOpenTheAgreementPagesAndLeaveTheViewOpen) {
    ASSERT_TRUE(StepUntil([&] { return CanTap("GrantUI", "panel/btn_confirm"); }, 30s));
    Step();
    const std::string shown = TextOf("GrantUI", "panel/scroll/txt_agreement");
    EXPECT_NE(shown.find("《用户协议》和《隐私政策》"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("href"), std::string::npos) << "the link markup is not shown";
    LogCapture log;
    const spdlog::level::level_enum level = spdlog::get_level();
    spdlog::set_level(spdlog::level::debug); // the web view of this build only logs the page
    struct Case {
        const char* link;
        const char* page;
    };
    const Case CASES[] = {
        {"panel/scroll/txt_agreement/btn_privacy",
         "WebView 隐私协议 https://agree.example.cn/bicycle_agreement/privacy.html"},
        {"panel/scroll/txt_agreement/btn_policy",
         "WebView 用户协议 https://agree.example.cn/bicycle_agreement/user.html"},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.link);
        ASSERT_TRUE(Tap("GrantUI", c.link));
        EXPECT_EQ(log.CountContaining(c.page), 1);
    }
    spdlog::set_level(level);
    Step(2);
    EXPECT_NE(Screen("GrantUI"), nullptr);
    EXPECT_FALSE(TracedContaining("start-up task LoadServer")) << "a link is no answer";
}

TEST_F(MakerColdStartTest, AStartAfterTheFirstGoesStraightOnWithoutTheConsentView) {
    Settings::SetInt("first", 1);
    ASSERT_TRUE(StepUntil([&] { return CanTap("LoginUI", "btn_login"); }, 120s));
    EXPECT_FALSE(TracedContaining("GrantUI")) << "no consent view";
    EXPECT_TRUE(TracedContaining("start-up task LoadServer"));
}

// The same cold start with the shipped role wizard: a new account consents, asks its code, agrees,
// creates its role step by step and start-up goes on to the home screen.
class MakerColdStartRoleTest : public MakerColdStartTest {
protected:
    MakerColdStartRoleTest() : MakerColdStartTest(RoleScreen::Shipped) {}

    void ToTheWizard() {
        SignInScreenToAccounts();
        root().CloseAllViewInclude("CreateUI"); // as the account selection does once the phone screen is up
        AskAndTypeCode(PHONE);
        SignInAndAgree();
        ASSERT_TRUE(StepUntil([&] { return CanTap("RoleUI", "btn_next"); }, 30s)) << "the role wizard";
        Step();
    }
    const RoleUI& Wizard() const { return *Screen("RoleUI")->GetComponent<RoleUI>(); }
    bool Shown(const std::string& path) { return IsShown("RoleUI", path); }
};

TEST_F(MakerColdStartRoleTest, ANewAccountCreatesItsRoleStepByStepAndStartUpOpensTheHomeScreen) {
    ToTheWizard();
    EXPECT_EQ(Wizard().Phone(), PHONE);
    EXPECT_FALSE(Wizard().UUID().empty());
    EXPECT_FALSE(Wizard().Token().empty());
    EXPECT_EQ(Screen("RegisterUI"), nullptr);
    struct Panel {
        const char* shown;
        bool isBackShown;
        bool isNextShown;
    };
    const Panel PANELS[] = {{"gender", false, true}, {"body", true, true}, {"city", true, false}};
    for (const Panel& panel : PANELS) {
        SCOPED_TRACE(panel.shown);
        for (const char* each : {"gender", "body", "city"})
            EXPECT_EQ(Shown(each), std::string(each) == panel.shown) << each;
        EXPECT_EQ(Shown("btn_back"), panel.isBackShown);
        EXPECT_EQ(Shown("btn_next"), panel.isNextShown);
        EXPECT_EQ(Shown("btn_confirm"), !panel.isNextShown);
        if (std::string(panel.shown) == "gender") {
            ASSERT_TRUE(Tap("RoleUI", "gender/girl"));
        }
        if (panel.isNextShown) {
            ASSERT_TRUE(Tap("RoleUI", "btn_next"));
            Step(15); // the pickers settle
        }
    }
    EXPECT_FALSE(TracedContaining("signed in")) << "the sign-in waits for the role";
    ASSERT_TRUE(Tap("RoleUI", "btn_confirm"));
    ASSERT_TRUE(StepUntil([&] { return TracedContaining("start-up finished: HomeUI"); }, 60s));
    EXPECT_TRUE(TracedContaining("signed in"));
    EXPECT_EQ(Screen("RoleUI"), nullptr) << "the wizard closes with the sign-in";

    const std::vector<standin::RecordedRequest> added = GameRequests("/role/add");
    ASSERT_EQ(added.size(), 1u);
    const nlohmann::json body = nlohmann::json::parse(added[0].body);
    EXPECT_EQ(body.value("sex", ""), "女");
    EXPECT_EQ(body.value("height", ""), std::to_string(RoleUI::DEFAULT_HEIGHT));
    EXPECT_EQ(body.value("weight", ""), std::to_string(RoleUI::DEFAULT_WEIGHT));
    EXPECT_GT(body.value("regionCity", 0), 0) << "the first configured city";
    ASSERT_NE(AccountManager::Instance()->Current(), nullptr);
    EXPECT_EQ(AccountManager::Instance()->Current()->phone, PHONE);
    EXPECT_EQ(AccountManager::Instance()->Current()->Sex(), "女");
}

TEST_F(MakerColdStartRoleTest, BackReturnsOneStepAndIsHiddenOnTheFirstStep) {
    ToTheWizard();
    ASSERT_TRUE(Tap("RoleUI", "btn_next"));
    Step();
    ASSERT_TRUE(Tap("RoleUI", "btn_back"));
    Step();
    EXPECT_EQ(Wizard().Step(), 0);
    EXPECT_TRUE(Shown("gender"));
    ASSERT_TRUE(Tap("RoleUI", "btn_next"));
    Step();
    ASSERT_TRUE(Tap("RoleUI", "btn_back"));
    Step();
    // btn_back is hidden at the first step: only a rider who could reach it goes back.
    EXPECT_FALSE(CanTap("RoleUI", "btn_back"));
    EXPECT_TRUE(GameRequests("/role/add").empty());
}

} // namespace
