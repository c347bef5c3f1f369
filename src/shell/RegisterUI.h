#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/core/Task.h"
#include "server/AccountRecords.h"
#include "transport/ZumiroData.h"
#include "ui/UIView.h"

class Button;
class InputField;
class Text;
class ViewBinder;

// The phone sign-in screen ("LobbyUI" "RegisterUI") of the maker's edition: the rider asks for
// an SMS code, enters it, confirms the agreement, and the account server's credential signs in to
// the game server. A new account goes on to role creation (this screen closes); an account with a
// role has its data loaded and is reported through OnRoleDataReady, whose listener closes the
// screen. Every failure leaves the rider entering again, with the sign-in button usable.
class RegisterUI final : public UIView {
public:
    static constexpr const char* PHONE_PATTERN =
        "^1(3[1-9]|4[569]|5[012356789]|6[2567]|7[0135678]|8[0123456789]|9[012357689])\\d{8}$";
    static constexpr const char* WRONG_PHONE = "请输入正确的手机号!";
    static constexpr const char* NO_CODE = "请输入验证码!";
    static constexpr const char* WRONG_CODE = "请正确输入验证码!";
    static constexpr const char* QUICK_LOGIN_FAILED = "登录失败";
    static constexpr float CODE_INTERVAL_SECONDS = 60; // real seconds before another code
    // The game server's code for an account that has no role yet.
    static constexpr std::int64_t NO_ROLE_CODE = -2;

    static inline Event<UIView*> OnRoleDataReady;

    Ref<InputField> phoneInput;
    Ref<InputField> codeInput;
    Ref<Button> sendCode;
    Ref<Button> login;
    Ref<Button> quickLogin;
    Ref<Button> close;
    Ref<Text> countDown;
    // When another code may be asked, on the real clock: the server's resend limit keeps its pace under --fast.
    std::chrono::steady_clock::time_point time{};

    // The number matches the phone pattern, or is the configured test number.
    static bool IsPhone(const std::string& text);

    void BindFields(ViewBinder& binder) override;
    void SetPhone(const std::string& phone, bool isLocked);

protected:
    void Awake() override;
    void Start() override;

private:
    void OnSendCode();
    void onCodeSent();
    Task countDownTask();
    void OnLogin();
    void onAgreeOpened(GameObject* dialog);
    void onAgree(const std::string& phone, bool isAgreed);
    void onCodeChecked(const std::string& phone, const ZumiroData<AuthData>& reply, bool isSuccess,
                       const std::string& message);
    void onCodeCheckFailed(const std::string& phone, const std::string& error);
    void credentialStep(const ZumiroData<AuthData>& reply, const std::string& phone);
    void gameSignIn(const AuthData& credential, const std::string& phone);
    void onGameSignIn(const AuthData& credential, const std::string& uuid, const std::string& token,
                      const std::string& phone, std::int64_t code, const std::string& message);
    void onGameSignInFailed(const AuthData& credential, const std::string& phone, const std::string& error);
    void onUnanswered();
    void loadData();
    void onDataLoaded();
    void onRoleScreen(AuthData credential, std::string uuid, std::string token, std::string phone, GameObject* screen);
    void OnQuickLogin();
    void onQuickLoginResult(const ZumiroData<AuthData>& answer);
    void OnClose();
    void onAccountScreen(GameObject* screen);
    void enableLogin();

    Coroutine countDownRun;
    SubscriptionSet subscriptions; // the one-click result, until destroyed
};
