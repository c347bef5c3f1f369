#include <chrono>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <spdlog/spdlog.h>

#include "platform/android/SendMessage.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "server/AccountManager.h"
#include "server/MakerSettings.h"
#include "server/ZumiroSDK.h"
#include "shell/AgreeUI.h"
#include "shell/MakerScreenTest.h"
#include "shell/ReLogin.h"
#include "shell/RegisterUI.h"
#include "standin/Envelopes.h"
#include "standin/Fault.h"
#include "standin/FaultInjector.h"
#include "standin/LoginRoutes.h"
#include "standin/MakerAccountRoutes.h"
#include "support/EventRecorder.h"
#include "support/FrameRealClock.h"
#include "support/LogCapture.h"
#include "support/UiHarness.h"
#include "transport/HttpUtility.h"

namespace {

using namespace std::chrono_literals;

class RegisterUISignInTest : public MakerScreenTest {
protected:
    RegisterUI* OpenRegister() {
        RegisterUI* screen = OpenAs<RegisterUI>("LobbyUI", "RegisterUI");
        Step(); // its Start wires the buttons
        return screen;
    }
    // Reads the interactable flag alone, so a hidden button can still count as usable; the
    // code-request case relies on that while the count-down covers the button. A missing screen,
    // object or button gives false.
    bool IsUsable(const std::string& path) {
        GameObject* screen = Screen("RegisterUI");
        GameObject* found = screen ? UiHarness::Find(*screen, path) : nullptr;
        Button* button = found ? found->GetComponent<Button>() : nullptr;
        return button && button->interactable();
    }
    // What a rider's backspaces do to the field.
    void ClearField(const std::string& path) {
        GameObject* field = UiHarness::Find(*Screen("RegisterUI"), path);
        // A failed assertion leaves only this helper, not the test that called it.
        ASSERT_NE(field, nullptr);
        field->GetComponent<InputField>()->SetText("");
    }
    // Null while RoleUI is not open, and also when the open screen carries no probe, so callers
    // can poll it while stepping.
    const RoleSetupProbe* RoleScreen() const {
        GameObject* screen = Screen("RoleUI");
        return screen ? screen->GetComponent<RoleSetupProbe>() : nullptr;
    }

    FrameRealClock realTime{engine()}; // the count-down's real seconds pass with the frames
};

TEST_F(RegisterUISignInTest, ThePhoneCheckTakesTheMobilePatternOrTheConfiguredTestNumber) {
    struct Case {
        const char* number;
        bool isPhone;
    };
    // Eleven digits starting with 13 or 19 pass, while 12 does not. The leading space and the
    // twelfth digit show that the whole text has to match, not just a part of it. 4321 passes only
    // as the configured test number; its neighbour 4322 does not.
    const Case CASES[] = {
        {"13912345678", true}, {"19912345678", true},   {"12912345678", false},
        {"1391234567", false}, {" 13912345678", false}, {"139123456789", false},
        {"4321", true},        {"4322", false},         {"", false},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(RegisterUI::IsPhone(c.number), c.isPhone);
    }
    // A test number of another form is no setting at all.
    SetManifest(R"({"zumiro_test_phone": "43210"})");
    EXPECT_FALSE(RegisterUI::IsPhone("43210"));
    // The setting reads as empty, so 43210, one digit longer than 4321, is dropped as a whole
    // instead of being cut or kept for the check to refuse.
    EXPECT_EQ(MakerSettings::TestPhone(), "");
}

TEST_F(RegisterUISignInTest, ANewAccountAsksItsCodeAgreesAndGoesOnToRoleCreation) {
    // Capturing starts before the screen opens, so the search of the log at the end covers the
    // whole sign-in.
    LogCapture log;
    ASSERT_NE(OpenRegister(), nullptr);
    AskAndTypeCode(PHONE);
    EXPECT_FALSE(IsShown("RegisterUI", "panel/sendCode")) << "no second code for a minute";
    EXPECT_TRUE(IsShown("RegisterUI", "panel/countDown"));
    // Taken from the server's own data, to compare with what the code check sends further down.
    const std::string code = *standin::MakerAccountRoutes::CodeSentTo(server->Data(), PHONE);
    SignInAndAgree();
    // The screen can exist before SetInfo has been called on it, so the wait also asks for its
    // values.
    ASSERT_TRUE(StepUntil([&] { return RoleScreen() != nullptr && !RoleScreen()->given.empty(); }, 20s));

    const std::vector<std::string>& given = RoleScreen()->given;
    ASSERT_EQ(given.size(), 4u);
    // rfind with position 0 can match only at the start, which makes this a test for the prefix.
    EXPECT_EQ(given[0].rfind("Bearer ", 0), 0u) << "the account credential";
    EXPECT_FALSE(given[1].empty());
    EXPECT_FALSE(given[2].empty());
    EXPECT_EQ(given[3], PHONE);
    Step();
    EXPECT_EQ(Screen("RegisterUI"), nullptr);
    EXPECT_EQ(Screen("AgreeUI"), nullptr);
    EXPECT_EQ(ScreenNames().front(), "RoleUI");

    // The code check sends the typed code for the typed number, and neither reaches the log.
    const std::vector<standin::RecordedRequest> checks = AccountRequests("/games/" + std::string(PHONE));
    // Asking for the code and checking it use the same path. The first request is the one for the
    // SMS, the second the check, told apart by its PATCH method.
    ASSERT_EQ(checks.size(), 2u);
    EXPECT_EQ(checks[1].method, "PATCH");
    const nlohmann::json body = nlohmann::json::parse(checks[1].body);
    EXPECT_EQ(body.value("captcha", ""), code);
    EXPECT_EQ(body.value("from", ""), "bicycle");
    for (const std::string& line : log.Lines()) {
        SCOPED_TRACE(line);
        EXPECT_EQ(line.find(PHONE), std::string::npos);
        EXPECT_EQ(line.find("/games/" + code), std::string::npos);
        EXPECT_EQ(line.find("captcha"), std::string::npos);
    }
}

TEST_F(RegisterUISignInTest, AnAccountWithARoleLoadsItsDataAndReportsTheScreen) {
    // The role exists on the server before the rider signs in, which is what turns this sign-in
    // away from role creation.
    const std::int64_t roleId = GiveRole(PHONE);
    ASSERT_GT(roleId, 0);
    // Listening starts before the screen opens, so no report can be missed, and the wait below can
    // ask for exactly one.
    EventRecorder<UIView*> ready(RegisterUI::OnRoleDataReady);
    RegisterUI* screen = OpenRegister();
    ASSERT_NE(screen, nullptr);
    AskAndTypeCode(PHONE);
    SignInAndAgree();
    ASSERT_TRUE(StepUntil([&] { return ready.Count() == 1; }, 30s));

    // The screen passes itself along, which tells the listener which screen to close.
    EXPECT_EQ(ready.Last(), screen);
    ASSERT_NE(AccountManager::Instance()->Current(), nullptr);
    EXPECT_EQ(AccountManager::Instance()->RoleID(), roleId);
    EXPECT_EQ(AccountManager::Instance()->Current()->phone, PHONE);
    EXPECT_EQ(RoleScreen(), nullptr);
    EXPECT_EQ(GameRequests("/config/getDate").size(), 1u) << "the data hub's initial load";
}

TEST_F(RegisterUISignInTest, SigningInAgainThroughThePhoneScreenOpensTheFirstScreen) {
    ASSERT_GT(GiveRole(PHONE), 0);
    // Starts the re-login flow directly on the root, without going through the screen that would
    // offer it.
    root().gameObject().AddComponent<ReLogin>();
    ASSERT_TRUE(StepUntil([&] { return Screen("CreateUI") != nullptr; }, 5s));
    Step();
    ASSERT_NE(root().gameObject().GetComponent<ReLogin>(), nullptr);
    // The flow ignores a role-ready notice that comes before its sign-out, so this has to hold
    // before the phone sign-in begins.
    ASSERT_TRUE(root().gameObject().GetComponent<ReLogin>()->IsLoggedOut());
    // The account selection offers the phone sign-in; its stand-in here cannot, so the test opens it.
    ASSERT_NE(OpenRegister(), nullptr);
    AskAndTypeCode(PHONE);
    SignInAndAgree();
    // Nothing in the test calls the flow from here on: the sign-in's own report has to reach it
    // and make it open the home screen.
    ASSERT_TRUE(StepUntil([&] { return Screen("HomeUI") != nullptr; }, 30s));
    Step(2);
    EXPECT_EQ(Screen("RegisterUI"), nullptr);
    EXPECT_EQ(root().gameObject().GetComponent<ReLogin>(), nullptr) << "done, it removes itself";
    ASSERT_NE(AccountManager::Instance()->Current(), nullptr);
    EXPECT_EQ(AccountManager::Instance()->Current()->phone, PHONE);
}

TEST_F(RegisterUISignInTest, TheTestNumberSignsInWithItsCodeWithoutAnSms) {
    ASSERT_NE(OpenRegister(), nullptr);
    // The code is typed without tapping the send button, as the test number's code is fixed in the
    // manifest.
    ASSERT_TRUE(Type("RegisterUI", "panel/phoneInput", TEST_PHONE));
    ASSERT_TRUE(Type("RegisterUI", "panel/codeInput", TEST_CODE));
    SignInAndAgree();
    ASSERT_TRUE(StepUntil([&] { return RoleScreen() != nullptr && !RoleScreen()->given.empty(); }, 20s));
    EXPECT_EQ(RoleScreen()->given[3], TEST_PHONE);
    // An ordinary number leaves two requests on this path, the SMS request and the check; here
    // there is just the check.
    EXPECT_TRUE(AccountRequests("/games/" + std::string(TEST_PHONE)).size() == 1u) << "the code check only";
}

// Only the game server's no-role answer makes a new account; any other refusal is the rider's to read.
TEST_F(RegisterUISignInTest, ARefusedSignInShowsTheServersTextAndOpensNoRoleCreation) {
    struct Case {
        const char* what;
        const char* method;
        const char* path;
        std::int64_t code;
        const char* message;
    };
    // Each later case's refusal comes earlier in the chain, so the earlier ones' stay harmless.
    const Case CASES[] = {
        {"role refused with a code of its own", "GET", "/role", 7, "角色数据维护中"},
        {"role refused", "GET", "/role", standin::MotionCode::REQUEST_ERROR, "服务器维护中"},
        {"login refused", "POST", "/role/login", standin::MotionCode::REQUEST_ERROR, "账号已被冻结"},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        const std::string message = c.message;
        const std::int64_t code = c.code;
        // The handler stays registered after this pass, so it captures its own copies of the text
        // and the code instead of referring to the loop's variables.
        server->GameApi().Add(c.method, c.path, [message, code](const standin::ApiRequest&) {
            return standin::MotionData::Fail(code, message);
        });
        ASSERT_NE(OpenRegister(), nullptr);
        ASSERT_TRUE(Type("RegisterUI", "panel/phoneInput", TEST_PHONE));
        ASSERT_TRUE(Type("RegisterUI", "panel/codeInput", TEST_CODE));
        SignInAndAgree();
        ASSERT_TRUE(StepUntil([&] { return TracedContaining("toast: " + message); }, 20s));
        // Another second of frames, in which a role screen opened by mistake or a notice dialog
        // would show up.
        StepFor(1s);
        // A refused request also has the client's notice dialog, which the rider dismisses.
        if (Screen("ConfirmUI")) {
            EXPECT_TRUE(TracedContaining("dialog: " + message));
            ASSERT_TRUE(Tap("ConfirmUI", "panel/btn_right"));
            Step(2);
        }
        EXPECT_EQ(Screen("RoleUI"), nullptr);
        EXPECT_NE(Screen("RegisterUI"), nullptr);
        EXPECT_TRUE(CanTap("RegisterUI", "panel/login")) << "the rider may try again";
        EXPECT_EQ(AccountManager::Instance()->Current(), nullptr);
        // The next pass needs a new screen with empty fields, and a cleared trace so that this
        // pass's toast cannot satisfy its wait.
        Object::Destroy(*Screen("RegisterUI"));
        Step();
        ClearTrace();
    }
}

TEST_F(RegisterUISignInTest, BadInputGetsItsToastAndSendsNothing) {
    struct Case {
        const char* what;
        const char* phone;
        const char* code;
        const char* button;
        const char* toast;
    };
    const Case CASES[] = {
        {"code for a wrong number", "12912345678", "", "panel/sendCode", RegisterUI::WRONG_PHONE},
        {"sign-in with a wrong number", "1391234567", "123456", "panel/login", RegisterUI::WRONG_PHONE},
        {"sign-in without a code", PHONE, "", "panel/login", RegisterUI::NO_CODE},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(OpenRegister(), nullptr);
        ASSERT_TRUE(Type("RegisterUI", "panel/phoneInput", c.phone));
        // An empty code means the field is left untouched, which is how the missing-code case
        // comes about.
        if (*c.code) {
            ASSERT_TRUE(Type("RegisterUI", "panel/codeInput", c.code));
        }
        ASSERT_TRUE(Tap("RegisterUI", c.button));
        ASSERT_TRUE(StepUntil([&] { return TracedContaining(std::string("toast: ") + c.toast); }, 2s));
        EXPECT_EQ(Screen("AgreeUI"), nullptr);
        // Refused input must not leave the button locked as a running request would, nor start the
        // count-down, which would hide the send button.
        EXPECT_TRUE(IsUsable(c.button));
        EXPECT_TRUE(IsShown("RegisterUI", "panel/sendCode"));
        Object::Destroy(*Screen("RegisterUI"));
        Step();
        ClearTrace();
    }
    // Looked up after the loop, so a request sent late by an earlier pass would be found as well.
    EXPECT_TRUE(server->Requests().ForPath(standin::StandinServer::AccountPath("/games/12912345678")).empty());
    EXPECT_TRUE(AccountRequests("/games/" + std::string(PHONE)).empty());
}

TEST_F(RegisterUISignInTest, AWrongCodeIsToldAndTheRiderMayTryAgain) {
    ASSERT_NE(OpenRegister(), nullptr);
    AskAndTypeCode(PHONE);
    const std::string sent = *standin::MakerAccountRoutes::CodeSentTo(server->Data(), PHONE);
    ClearField("panel/codeInput");
    // Picks a code that is certain to be wrong: 000000, or 111111 in case 000000 happens to be the
    // one sent.
    ASSERT_TRUE(Type("RegisterUI", "panel/codeInput", sent == "000000" ? "111111" : "000000"));
    SignInAndAgree();
    ASSERT_TRUE(StepUntil([&] { return TracedContaining(std::string("toast: ") + RegisterUI::WRONG_CODE); }, 20s));
    StepFor(1s);
    EXPECT_TRUE(CanTap("RegisterUI", "panel/login"));
    // The chain stops at the code check, so the game server is not asked to sign anyone in.
    EXPECT_TRUE(GameRequests("/role/login").empty());

    // The code sent is still good. The rider deletes the wrong one first.
    ClearField("panel/codeInput");
    ASSERT_TRUE(Type("RegisterUI", "panel/codeInput", sent));
    SignInAndAgree();
    EXPECT_TRUE(StepUntil([&] { return RoleScreen() != nullptr; }, 20s));
}

TEST_F(RegisterUISignInTest, ClosingTheAgreementGivesTheButtonBackWithoutARequest) {
    ASSERT_NE(OpenRegister(), nullptr);
    ASSERT_TRUE(Type("RegisterUI", "panel/phoneInput", PHONE));
    // Any code will do, since it is not to leave the device in this case.
    ASSERT_TRUE(Type("RegisterUI", "panel/codeInput", "123456"));
    ASSERT_TRUE(Tap("RegisterUI", "panel/login"));
    ASSERT_TRUE(StepUntil([&] { return Screen("AgreeUI") != nullptr; }, 5s));
    Step();
    EXPECT_EQ(UiHarness::TextOf(*Screen("AgreeUI"), "panel/contentText"), std::string("使用手机号") + PHONE + "登录");
    // The login button stays locked while the agreement is open, so a second tap cannot start
    // another sign-in.
    EXPECT_FALSE(IsUsable("panel/login"));

    // Confirming without the tick is refused with its toast and the dialog stays.
    ASSERT_TRUE(Tap("AgreeUI", "panel/login"));
    ASSERT_TRUE(StepUntil([&] { return TracedContaining(std::string("toast: ") + AgreeUI::NOT_AGREED); }, 2s));
    ASSERT_NE(Screen("AgreeUI"), nullptr);
    StepFor(1s);

    ASSERT_TRUE(Tap("AgreeUI", "panel/close"));
    Step(2);
    EXPECT_EQ(Screen("AgreeUI"), nullptr);
    EXPECT_TRUE(CanTap("RegisterUI", "panel/login"));
    // Neither the login tap nor the refused confirmation has sent the code; the check waits for an
    // agreed confirmation.
    EXPECT_TRUE(AccountRequests("/games/" + std::string(PHONE)).empty());
}

TEST_F(RegisterUISignInTest, TheAgreementLinksOpenTheirPagesAndOthersNothing) {
    LogCapture log;
    // The log level is global to the process, so it is remembered here and put back after the
    // taps.
    const spdlog::level::level_enum level = spdlog::get_level();
    spdlog::set_level(spdlog::level::debug); // the web view of this build only logs the page
    AgreeUI* agree = OpenAs<AgreeUI>("LobbyUI", "AgreeUI");
    ASSERT_NE(agree, nullptr);
    Step();
    EXPECT_EQ(UiHarness::TextOf(*Screen("AgreeUI"), "panel/privacy"), "我已阅读并同意《用户协议》和《隐私政策》");
    struct Case {
        const char* link;
        const char* page;
    };
    const Case CASES[] = {
        {"panel/privacy/privacyLink", "WebView 隐私协议 https://agree.example.cn/bicycle_agreement/privacy.html"},
        {"panel/privacy/policyLink", "WebView 用户协议 https://agree.example.cn/bicycle_agreement/user.html"},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.link);
        ASSERT_TRUE(Tap("AgreeUI", c.link));
        EXPECT_EQ(log.CountContaining(c.page), 1);
    }
    // Called directly with texts that match neither agreement, the handler must open no page; the
    // total of two below comes from the two taps above.
    agree->onHrefClick("<a href=elsewhere>别处</a>");
    agree->onHrefClick("no link at all");
    spdlog::set_level(level);
    EXPECT_EQ(log.CountContaining("WebView"), 2);
    EXPECT_NE(Screen("AgreeUI"), nullptr);
}

// Whether the SMS request fails at once or stalls until the client gives up, the rider waits the
// minute for another code and nothing else changes.
TEST_F(RegisterUISignInTest, AFailedOrStalledCodeRequestKeepsTheMinuteAndGivesTheButtonBack) {
    struct Case {
        const char* what;
        standin::Fault fault;
    };
    const Case CASES[] = {
        {"fails at once", standin::Fault::Status(500)},
        {"stalls", standin::Fault::Stall(std::chrono::seconds(30))},
    };
    HttpUtility::Limits limits = HttpUtility::Instance()->GetLimits();
    // Shortened to two seconds so that the client gives up on the stalled reply long before its 30
    // seconds are over.
    limits.requestTimeout = std::chrono::seconds(2);
    HttpUtility::Instance()->SetLimits(limits);
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        server->Faults().Set(standin::StandinServer::AccountPath("/games/" + std::string(PHONE)), c.fault,
                             standin::FaultRepeat::Always());
        ASSERT_NE(OpenRegister(), nullptr);
        ASSERT_TRUE(Type("RegisterUI", "panel/phoneInput", PHONE));
        // Unscaled ticks are turned into seconds, so that the moment of the tap and the end of the
        // request can be subtracted.
        const double tapped = engine().UnscaledTicks() / static_cast<double>(Engine::TICKS_PER_SECOND);
        ASSERT_TRUE(Tap("RegisterUI", "panel/sendCode"));
        // The flag comes back when the request ends, although the button itself is still hidden
        // behind the count-down. The frames are paced to real time here because the request's
        // timeout counts real time.
        ASSERT_TRUE(PumpUntil([&] { return IsUsable("panel/sendCode"); }, 40s)) << "the request ended";
        const double ended = engine().UnscaledTicks() / static_cast<double>(Engine::TICKS_PER_SECOND);
        // The request has to end clearly within the minute, or the next two checks could come
        // after the count-down is over.
        ASSERT_LT(ended - tapped, 58);
        EXPECT_FALSE(IsShown("RegisterUI", "panel/sendCode"));
        EXPECT_FALSE(TextOf("RegisterUI", "panel/countDown").empty());
        // Steps up to one second past the minute counted from the tap. If the request ended 4
        // seconds after it, 57 more seconds are stepped, making 61.
        StepFor(std::chrono::duration<double>(tapped + 61 - ended));
        EXPECT_TRUE(IsShown("RegisterUI", "panel/sendCode"));
        EXPECT_FALSE(IsShown("RegisterUI", "panel/countDown"));
        EXPECT_TRUE(CanTap("RegisterUI", "panel/sendCode"));
        // The fault repeats until it is cleared, so it is removed before the next pass sets its
        // own.
        server->Faults().Clear(standin::StandinServer::AccountPath("/games/" + std::string(PHONE)));
        Object::Destroy(*Screen("RegisterUI"));
        Step();
    }
}

TEST_F(RegisterUISignInTest, TheCodeCountDownCountsRealTimeHoweverFastTheEngineRuns) {
    // A clock of its own over the frames' one: engine time runs on alone, as under --fast.
    ManualRealClock clock;
    ScopedRealClock frozen(clock);
    ASSERT_NE(OpenRegister(), nullptr);
    AskAndTypeCode(PHONE);
    StepFor(5min);
    EXPECT_EQ(TextOf("RegisterUI", "panel/countDown"), "60") << "five minutes of engine time, no real time";
    EXPECT_FALSE(IsShown("RegisterUI", "panel/sendCode"));
    clock.Advance(std::chrono::seconds(30));
    // Advancing the clock draws nothing by itself; the frames let the screen read the new time and
    // update its text.
    StepFor(2s);
    EXPECT_EQ(TextOf("RegisterUI", "panel/countDown"), "30");
    // Together with the 30 seconds before, 61 real seconds have passed, one more than the
    // count-down lasts.
    clock.Advance(std::chrono::seconds(31));
    StepFor(2s);
    EXPECT_TRUE(IsShown("RegisterUI", "panel/sendCode"));
    EXPECT_FALSE(IsShown("RegisterUI", "panel/countDown"));
    EXPECT_EQ(AccountRequests("/games/" + std::string(PHONE)).size(), 1u) << "no second code meanwhile";
}

TEST_F(RegisterUISignInTest, AnUnreadableReplyTakesTheBusyPanelAwayAndGivesTheButtonBack) {
    struct Case {
        const char* what;
        std::string path;
    };
    // The two paths are successive steps of one sign-in. In the first pass the code check itself
    // is garbled; in the second it succeeds and the game sign-in after it is garbled.
    const Case CASES[] = {
        {"code check", standin::StandinServer::AccountPath("/games/" + std::string(TEST_PHONE))},
        {"game sign-in", standin::StandinServer::GamePath("/role/login")},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        server->Faults().Set(c.path, standin::Fault::Garbage(), standin::FaultRepeat::Always());
        ASSERT_NE(OpenRegister(), nullptr);
        ASSERT_TRUE(Type("RegisterUI", "panel/phoneInput", TEST_PHONE));
        ASSERT_TRUE(Type("RegisterUI", "panel/codeInput", TEST_CODE));
        SignInAndAgree();
        // Waits until the request is on record, since the login button alone could look usable
        // before anything was sent.
        ASSERT_TRUE(StepUntil([&] { return !server->Requests().ForPath(c.path).empty(); }, 10s));
        StepFor(5s);
        // The client's own notice of the unreadable reply, which the rider dismisses.
        while (Screen("ConfirmUI")) {
            // Each dismissal gets two frames to close its dialog before the loop looks for another
            // one.
            ASSERT_TRUE(Tap("ConfirmUI", "panel/btn_right"));
            Step(2);
        }
        EXPECT_TRUE(CanTap("RegisterUI", "panel/login"));
        EXPECT_EQ(Screen("RoleUI"), nullptr);
        server->Faults().Clear(c.path);
        Object::Destroy(*Screen("RegisterUI"));
        Step();
    }
}

TEST_F(RegisterUISignInTest, TheOneClickAnswerSignsInOnlyWithSuccessAndTellsAFailure) {
    ASSERT_NE(OpenRegister(), nullptr);
    // An answer of another status changes nothing.
    android::SendMessage("ZumiroSDK", "OnceLoginSuccess", R"({"status": 2, "data": {"authorization": "x"}})");
    // Nothing is expected to happen, so there is no event to wait for; a second of frames gives a
    // wrongly started sign-in time to show.
    StepFor(1s);
    EXPECT_FALSE(TracedContaining("toast:"));
    EXPECT_TRUE(GameRequests("/role/login").empty());

    // The library reports an expired token: the rider reads that the sign-in failed.
    android->MakerLogin().Faults().tokenExpired = true;
    ASSERT_TRUE(Tap("RegisterUI", "panel/quickLogin"));
    ASSERT_TRUE(
        StepUntil([&] { return TracedContaining(std::string("toast: ") + RegisterUI::QUICK_LOGIN_FAILED); }, 5s));
    // The expired token is reported only after the library has shown its page, so the count is one
    // from here on.
    EXPECT_EQ(android->MakerLogin().QuickLoginPages(), 1);

    // A library whose start failed, or that throws on every call, is logged and leaves the screen
    // as it was.
    struct Case {
        const char* what;
        bool isInitFailed;
        bool isThrowing;
    };
    const Case CASES[] = {{"start failed", true, false}, {"throws on every call", false, true}};
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        // Assigning a whole new set also clears the expired-token fault of the step before.
        android->MakerLogin().Faults() = {.initFails = c.isInitFailed, .throwsAlways = c.isThrowing};
        // Starting the library again makes the new faults count; in both cases it must end up not
        // ready.
        ZumiroSDK::Instance()->InitLogin(server->AccountApiUrl() + "/");
        EXPECT_FALSE(android->MakerLogin().IsReady());
        ClearTrace();
        ASSERT_TRUE(Tap("RegisterUI", "panel/quickLogin"));
        StepFor(1s);
        // Unlike the expired token, a library that is not ready gives the rider no toast.
        EXPECT_FALSE(TracedContaining("toast:"));
        EXPECT_TRUE(CanTap("RegisterUI", "panel/login"));
    }
    // Still the one page from the expired-token step: neither broken library got as far as showing
    // its own.
    EXPECT_EQ(android->MakerLogin().QuickLoginPages(), 1);
}

TEST_F(RegisterUISignInTest, TheOneClickSuccessSignsInWithItsCredential) {
    android->MakerLogin().SetCredential(*standin::LoginRoutes::GrantCredential(server->Data(), PHONE));
    ASSERT_NE(OpenRegister(), nullptr);
    ASSERT_TRUE(Tap("RegisterUI", "panel/quickLogin"));
    // The tap alone leads on to role creation: no number, code or agreement dialog is gone through
    // on this path.
    ASSERT_TRUE(StepUntil([&] { return RoleScreen() != nullptr && !RoleScreen()->given.empty(); }, 20s));
    EXPECT_EQ(RoleScreen()->given[3], "") << "the one-click answer names no phone";
}

} // namespace
