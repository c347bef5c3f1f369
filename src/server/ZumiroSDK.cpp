/*
 * Passes login and account deletion requests to the Java login class and turns its text messages
 * back into events. InitLogin must come first, since it creates the library handle that both page
 * calls test before use. Answers come back through ReceiveMessage, which picks a handler by method
 * name; the handler decodes the JSON and raises onQuickLogin or onDeleteAccountSuccess.
 */
#include "server/ZumiroSDK.h"

#include "devices/AndroidCall.h"
#include "platform/android/Manifest.h"
#include "platform/log/Log.h"
#include "platform/store/Json.h"

void ZumiroSDK::Awake() {
    SingletonBehaviour<ZumiroSDK>::Awake();
    gameObject().DontDestroyOnLoad();
}

void ZumiroSDK::InitLogin(const std::string& url) {
    Log::Info("ZumiroSDK Init Url : {}", url);
    loginUrl = url;
    Log::Info("ZumiroSDK 初始化登录SDK");
    // The page calls test only whether this handle exists. A second InitLogin replaces it with a
    // new one.
    loginLibrary.emplace(androidLoginClass);
    const std::string appKey = android::Manifest::GetString(APP_KEY_ENTRY);
    if (appKey.empty())
        Log::Warn("ZumiroSDK: the manifest names no application key ({})", APP_KEY_ENTRY);
    Guarded(loginLibrary->CallStatic("init", std::string(OBJECT_NAME), appKey, loginUrl, category()), "ZumiroSDK init");
}

void ZumiroSDK::OpenQuickLoginPage() {
    Log::Info("ZumiroSDK OpenQuickLoginPage url : {}", loginUrl);
    if (!loginLibrary) {
        Log::Error("ZumiroSDK startOnceLogin failed: the login library is not initialised");
        return;
    }
    // The library gets both pages as one comma-separated argument, the privacy page first and the
    // user agreement second.
    const std::string pages = AgreementPage(PRIVACY_PAGE) + "," + AgreementPage(USER_PAGE);
    Guarded(loginLibrary->CallStatic("startOnceLogin", pages), "ZumiroSDK startOnceLogin");
}

void ZumiroSDK::OpenDeletePage(const std::string& authorization) {
    Log::Info("ZumiroSDK OpenDeletePage");
    if (!loginLibrary) {
        Log::Error("ZumiroSDK quitLoginPage failed: the login library is not initialised");
        return;
    }
    Guarded(loginLibrary->CallStatic("quitLoginPage", authorization, category()), "ZumiroSDK quitLoginPage");
}

std::string ZumiroSDK::AgreementPage(const char* page) {
    const std::string host = android::Manifest::GetString(AGREEMENT_HOST_ENTRY);
    if (host.empty())
        Log::Warn("ZumiroSDK: the manifest names no agreement host ({})", AGREEMENT_HOST_ENTRY);
    return "https://" + host + page;
}

std::string ZumiroSDK::category() { return android::Manifest::GetString(CATEGORY_ENTRY, DEFAULT_CATEGORY); }

// Returns true for the two names handled here, even if the text then fails to decode; false means
// the message was not taken.
bool ZumiroSDK::ReceiveMessage(const std::string& method, const std::string& text) {
    if (method == "OnceLoginSuccess") {
        onceLoginSuccess(text);
        return true;
    }
    if (method == "onExitSuccess") {
        onExitSuccess(text);
        return true;
    }
    return false;
}

void ZumiroSDK::onceLoginSuccess(const std::string& text) {
    Log::Info("ZumiroSDK OnceLoginSuccess"); // the answer carries a credential
    Result<ZumiroData<AuthData>> answer = DecodeJson<ZumiroData<AuthData>>(text);
    if (!answer) {
        Log::Warn("ZumiroSDK OnceLoginSuccess: {}", answer.error().message);
        return;
    }
    // Raised without a look at the status, so a refused login reaches the listeners too; only text
    // that does not decode is dropped.
    onQuickLogin.Raise(*answer);
}

void ZumiroSDK::onExitSuccess(const std::string& text) {
    Log::Info("ZumiroSDK onExitSuccess");
    Result<ZumiroData<AuthData>> answer = DecodeJson<ZumiroData<AuthData>>(text);
    if (!answer) {
        Log::Warn("ZumiroSDK onExitSuccess: {}", answer.error().message);
        return;
    }
    // Unlike the login answer, this event carries no data, so the status has to be judged here: an
    // answer without success raises nothing.
    if (answer->Success())
        onDeleteAccountSuccess.Raise();
}
