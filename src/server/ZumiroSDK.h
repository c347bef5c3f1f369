#pragma once

#include <optional>
#include <string>

#include "base/SingletonBehaviour.h"
#include "platform/android/JavaClass.h"
#include "platform/core/Event.h"
#include "server/AccountRecords.h"
#include "transport/ZumiroData.h"

// The bridge to the maker's account-page library on the Android side: the one-click login page
// and the account deletion page. A single instance on its own kept object "ZumiroSDK", made by
// start-up before the other services and destroyed by a restart. The library answers with
// messages to that object. Every call out is guarded: a failure is logged and otherwise ignored.
class ZumiroSDK final : public SingletonBehaviour<ZumiroSDK> {
public:
    static constexpr const char* OBJECT_NAME = "ZumiroSDK";
    static constexpr const char* androidLoginClass = "com.zumiro.login.KeldaLoginAndroid";
    // Manifest entries of the build: the application key the maker issued, the host of the
    // agreement pages and the library's category word.
    static constexpr const char* APP_KEY_ENTRY = "zumiro_app_key";
    static constexpr const char* AGREEMENT_HOST_ENTRY = "agreement_host";
    static constexpr const char* CATEGORY_ENTRY = "zumiro_category";
    static constexpr const char* DEFAULT_CATEGORY = "bicycle";
    static constexpr const char* PRIVACY_PAGE = "/bicycle_agreement/privacy.html";
    static constexpr const char* USER_PAGE = "/bicycle_agreement/user.html";

    // A one-click login answer, whatever its status; the listener judges it.
    static inline Event<const ZumiroData<AuthData>&> onQuickLogin;
    static inline Event<> onDeleteAccountSuccess;

    void InitLogin(const std::string& url);
    void OpenQuickLoginPage();
    // The authorization goes to the library only, never to the log.
    void OpenDeletePage(const std::string& authorization);

    const std::string& LoginUrl() const { return loginUrl; }
    // "https://" + the agreement host + the page.
    static std::string AgreementPage(const char* page);

    bool ReceiveMessage(const std::string& method, const std::string& text) override;

protected:
    void Awake() override;

private:
    void onceLoginSuccess(const std::string& text);
    void onExitSuccess(const std::string& text);
    static std::string category();

    std::string loginUrl;
    std::optional<android::JavaClass> loginLibrary; // made by InitLogin
};
