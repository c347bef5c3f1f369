/*
 * Takes the rider from a phone number and an SMS code, or from a one-click answer, to a signed-in
 * account. The code route runs OnLogin, onAgreeOpened, onAgree and onCodeChecked; both routes meet
 * in credentialStep, which passes a usable credential to gameSignIn. The game server's code then
 * decides between role creation, a refusal and loading the account's data. The login button is the
 * shared state of the code route: OnLogin disables it, and the failure handlers give it back
 * through enableLogin.
 */
#include "shell/RegisterUI.h"

#include <cmath>
#include <memory>
#include <regex>

#include "base/Branch.h"
#include "platform/core/Awaitables.h"
#include "platform/core/Clocks.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Guarded.h"
#include "platform/log/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "platform/ui/ViewBinder.h"
#include "server/AccountManager.h"
#include "server/IRoleSetup.h"
#include "server/MakerSettings.h"
#include "server/MarkingReply.h"
#include "server/PhoneSignIn.h"
#include "server/ZumiroSDK.h"
#include "shell/AccountDataLoad.h"
#include "shell/AgreeUI.h"
#include "shell/MakerScreens.h"
#include "transport/ReplyWatch.h"
#include "ui/UIPath.h"
#include "ui/UITool.h"
#include "ui/UIViewRoot.h"

namespace {

void Toast(const std::string& text) {
    if (UIViewRoot* root = UIViewRoot::Instance())
        root->Prompt(text, 1);
}

void SetUsable(const Ref<Button>& button, bool isUsable) {
    if (Button* live = button.Get())
        live->SetInteractable(isUsable);
}

std::string TextOf(const Ref<InputField>& field) { return field ? field->text() : std::string(); }

} // namespace

// The whole text must match: eleven digits with a listed prefix, so 131 plus eight digits passes
// and 130 plus eight digits does not. The test number is compared only when one is configured;
// otherwise an empty field would equal the empty setting and pass.
bool RegisterUI::IsPhone(const std::string& text) {
    static const std::regex pattern(PHONE_PATTERN);
    if (std::regex_match(text, pattern))
        return true;
    const std::string testPhone = MakerSettings::TestPhone();
    return !testPhone.empty() && text == testPhone;
}

void RegisterUI::BindFields(ViewBinder& binder) {
    UIView::BindFields(binder);
    binder.Bind("phoneInput", phoneInput);
    binder.Bind("codeInput", codeInput);
    binder.Bind("sendCode", sendCode);
    binder.Bind("login", login);
    binder.Bind("quickLogin", quickLogin);
    binder.Bind("close", close);
    binder.Bind("countDown", countDown);
}

// Both fields are blanked here, so a number given through SetPhone must come after Awake or it is
// lost.
void RegisterUI::Awake() {
    UIView::Awake();
    if (InputField* field = phoneInput.Get())
        field->SetTextWithoutNotify("");
    if (InputField* field = codeInput.Get())
        field->SetTextWithoutNotify("");
}

void RegisterUI::Start() {
    if (Button* button = sendCode.Get())
        UITool::AddButtonClickLisitener(button, [this] { OnSendCode(); });
    if (Button* button = login.Get())
        UITool::AddButtonClickLisitener(button, [this] { OnLogin(); });
    if (Button* button = quickLogin.Get())
        UITool::AddButtonClickLisitener(button, [this] { OnQuickLogin(); });
    if (Button* button = close.Get())
        UITool::AddButtonClickLisitener(button, [this] { OnClose(); });
    if (Text* label = countDown.Get())
        label->gameObject().SetActive(false);
    subscriptions.Add(
        ZumiroSDK::onQuickLogin.Subscribe([this](const ZumiroData<AuthData>& answer) { onQuickLoginResult(answer); }));
}

void RegisterUI::SetPhone(const std::string& phone, bool isLocked) {
    if (InputField* field = phoneInput.Get()) {
        field->SetTextWithoutNotify(phone);
        field->SetInteractable(!isLocked);
    }
}

// Two separate things hold back a second request: the button is unusable until onCodeSent, and
// hidden until countDownTask ends. Both must be undone before the rider can ask again. A wrong
// number returns before the deadline is set, so it costs no waiting time.
void RegisterUI::OnSendCode() {
    SetUsable(sendCode, false);
    const std::string phone = TextOf(phoneInput);
    if (!IsPhone(phone)) {
        SetUsable(sendCode, true);
        Toast(WRONG_PHONE);
        return;
    }
    time = Clocks::RealNow() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                      std::chrono::duration<float>(CODE_INTERVAL_SECONDS));
    if (Button* button = sendCode.Get())
        button->gameObject().SetActive(false);
    if (Text* label = countDown.Get()) {
        label->SetText("");
        label->gameObject().SetActive(true);
    }
    countDownRun = StartCoroutine(countDownTask());
    // A request that could not be started brings no reply, so onCodeSent is called by hand; the
    // countdown runs on regardless.
    if (!PhoneSignIn::SendCode(phone, Guarded(this, &RegisterUI::onCodeSent))) {
        Log::Error("RegisterUI: no HTTP client for the SMS code");
        onCodeSent();
    }
}

void RegisterUI::onCodeSent() { SetUsable(sendCode, true); }

Task RegisterUI::countDownTask() {
    while (true) {
        // The remaining time is worked out from the deadline on each pass, not counted down, so
        // late wake-ups do not add up. Rounding hides small delays: woken after 1.02 seconds of
        // 60, 58.98 remain and the label shows 59. At half a second or less the result is 0 under
        // the default rounding mode, and the button returns.
        const double remaining = std::nearbyint(std::chrono::duration<double>(time - Clocks::RealNow()).count());
        if (remaining <= 0) {
            if (Button* button = sendCode.Get())
                button->gameObject().SetActive(true);
            if (Text* label = countDown.Get())
                label->gameObject().SetActive(false);
            co_return;
        }
        if (Text* label = countDown.Get())
            label->SetText(std::to_string(static_cast<int>(remaining)));
        co_await WaitForRealTime(std::chrono::seconds(1));
    }
}

void RegisterUI::OnLogin() {
    const std::string phone = TextOf(phoneInput);
    if (!IsPhone(phone)) {
        Toast(WRONG_PHONE);
        return;
    }
    if (TextOf(codeInput).empty()) {
        Toast(NO_CODE);
        return;
    }
    // Disabled only after both inputs pass, and kept so through the dialog and the requests, so
    // that a second tap cannot start another sign-in alongside this one.
    SetUsable(login, false);
    UIViewRoot* root = UIViewRoot::Instance();
    if (!root) {
        enableLogin();
        return;
    }
    root->LoadView(MakerScreens::AgreeUI.branch, MakerScreens::AgreeUI.name, Guarded(this, &RegisterUI::onAgreeOpened),
                   -1, false);
}

void RegisterUI::onAgreeOpened(GameObject* dialog) {
    // A dialog that did not load and one without an AgreeUI component are treated alike, since
    // neither could ever report an answer.
    AgreeUI* agree = dialog ? dialog->GetComponent<AgreeUI>() : nullptr;
    if (!agree) {
        Log::Error("RegisterUI: the agreement dialog could not be opened");
        enableLogin();
        return;
    }
    // The number is fixed at this point: it travels through the dialog's action into onAgree, and
    // later edits of the field do not change it.
    agree->SetPhone(TextOf(phoneInput));
    agree->action = Guarded(this, &RegisterUI::onAgree);
}

void RegisterUI::onAgree(const std::string& phone, bool isAgreed) {
    if (!isAgreed) {
        enableLogin();
        return;
    }
    UITool::WaitHTTP();
    // A reply the client could not read ends the request without an answer; the rider gets the
    // button back instead of a busy panel that never goes. The code goes to the request only.
    std::shared_ptr<ReplyWatch> watch = ReplyWatch::Make(Guarded(this, &RegisterUI::onUnanswered));
    // The SMS code, unlike the phone number, is read from its field at each attempt, so a retry
    // sends what the field holds by then. A false return is put through the same failure handler
    // as a failed request, which offers the retry.
    if (!PhoneSignIn::CheckCode(phone, TextOf(codeInput),
                                MarkingReply(watch, Guarded(this, &RegisterUI::onCodeChecked, phone)),
                                MarkingReply(watch, Guarded(this, &RegisterUI::onCodeCheckFailed, phone))))
        onCodeCheckFailed(phone, "no HTTP client");
}

void RegisterUI::onCodeChecked(const std::string& phone, const ZumiroData<AuthData>& reply, bool isSuccess,
                               const std::string&) {
    UITool::OnReceiveHTTP();
    // An unsuccessful check is passed on as a blank reply, whose empty authorization makes
    // credentialStep refuse it. The refusal is thus worded in one place.
    credentialStep(isSuccess ? reply : ZumiroData<AuthData>{}, phone);
}

void RegisterUI::onCodeCheckFailed(const std::string& phone, const std::string& error) {
    Log::Warn("RegisterUI: the code check failed: {}", error);
    enableLogin();
    UITool::RetryHttp(Guarded(this, &RegisterUI::onAgree, phone, true), [] {});
}

// Also serves the one-click sign-in, which has no typed number and passes an empty phone.
void RegisterUI::credentialStep(const ZumiroData<AuthData>& reply, const std::string& phone) {
    if (!reply.Success() || reply.data.authorization.empty()) {
        Toast(WRONG_CODE);
        enableLogin();
        return;
    }
    gameSignIn(reply.data, phone);
}

void RegisterUI::gameSignIn(const AuthData& credential, const std::string& phone) {
    // Looked up before WaitHTTP, so that this early return leaves no wait open.
    AccountManager* accounts = AccountManager::Instance();
    if (!accounts) {
        Log::Error("RegisterUI: no account store");
        enableLogin();
        return;
    }
    UITool::WaitHTTP();
    std::shared_ptr<ReplyWatch> watch = ReplyWatch::Make(Guarded(this, &RegisterUI::onUnanswered));
    accounts->Login(credential, phone, MarkingReply(watch, Guarded(this, &RegisterUI::onGameSignIn)),
                    MarkingReply(watch, Guarded(this, &RegisterUI::onGameSignInFailed, credential, phone)));
}

// Shared by the code check and the game sign-in: it ends the wait that either one began and lets
// the rider start over.
void RegisterUI::onUnanswered() {
    UITool::OnReceiveHTTP();
    enableLogin();
}

void RegisterUI::onGameSignInFailed(const AuthData& credential, const std::string& phone, const std::string& error) {
    Log::Warn("RegisterUI: the game sign-in failed: {}", error);
    // The credential is bound into the retry, so only the game sign-in is repeated and the SMS
    // code is not checked a second time. The button stays disabled until the other callback
    // enables it.
    UITool::RetryHttp(Guarded(this, &RegisterUI::gameSignIn, credential, phone),
                      Guarded(this, &RegisterUI::enableLogin));
}

void RegisterUI::onGameSignIn(const AuthData& credential, const std::string& uuid, const std::string& token,
                              const std::string& phone, std::int64_t code, const std::string& message) {
    // This test must precede the general one for non-zero codes: NO_ROLE_CODE is -2 and would
    // otherwise be reported as a refusal. A code of 0 falls through both and loads the data.
    if (code == NO_ROLE_CODE) {
        UITool::OnReceiveHTTP();
        if (UIViewRoot* root = UIViewRoot::Instance())
            root->LoadView(MakerScreens::RoleUI.branch, MakerScreens::RoleUI.name,
                           Guarded(this, &RegisterUI::onRoleScreen, credential, uuid, token, phone), 0);
        return;
    }
    if (code != 0) {
        // A refusal is not a new account: the rider reads why and may try again.
        UITool::OnReceiveHTTP();
        Log::Warn("RegisterUI: the game server refused the sign-in (code {})", code);
        Toast(message.empty() ? QUICK_LOGIN_FAILED : message);
        enableLogin();
        return;
    }
    loadData();
}

void RegisterUI::onRoleScreen(AuthData credential, std::string uuid, std::string token, std::string phone,
                              GameObject* screen) {
    if (!screen) {
        Log::Error("RegisterUI: the role screen could not be opened");
        enableLogin();
        return;
    }
    if (IRoleSetup* setup = screen->GetComponent<IRoleSetup>())
        setup->SetInfo(credential, uuid, token, phone);
    else
        Log::Warn("RegisterUI: the role screen takes no account");
    // Closing comes last and only once the role screen exists; when it fails to open, this screen
    // stays for another try.
    Close();
}

void RegisterUI::loadData() {
    AccountDataLoad::Start(*this, Guarded(this, &RegisterUI::onDataLoaded), Guarded(this, &RegisterUI::enableLogin));
}

// The success path does not call OnReceiveHTTP for the wait begun in gameSignIn; ReLogin calls it
// on receiving this notice, then closes the screen passed along.
void RegisterUI::onDataLoaded() { OnRoleDataReady.Raise(this); }

// Nothing is returned here: the outcome arrives through the ZumiroSDK::onQuickLogin event
// subscribed in Start.
void RegisterUI::OnQuickLogin() {
    if (Branch::IsMaker())
        if (ZumiroSDK* sdk = ZumiroSDK::Instance())
            sdk->OpenQuickLoginPage();
}

void RegisterUI::onQuickLoginResult(const ZumiroData<AuthData>& answer) {
    // Status 0 is told to the rider as a failure and SUCCESS_STATUS goes on to sign in; other
    // values change nothing on the screen.
    if (answer.status == 0) {
        Toast(QUICK_LOGIN_FAILED);
        return;
    }
    if (answer.status == ZumiroData<AuthData>::SUCCESS_STATUS)
        credentialStep(answer, "");
}

void RegisterUI::OnClose() {
    if (UIViewRoot* root = UIViewRoot::Instance())
        root->LoadView(UIPath::CreateUI.branch, UIPath::CreateUI.name, Guarded(this, &RegisterUI::onAccountScreen), 0);
}

// Closes only when the account screen has loaded, so a failed load does not leave the rider
// without a screen.
void RegisterUI::onAccountScreen(GameObject* screen) {
    if (screen)
        Close();
}

void RegisterUI::enableLogin() { SetUsable(login, true); }
