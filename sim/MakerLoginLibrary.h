#pragma once

#include <memory>
#include <string>

#include "platform/core/Event.h"

namespace sim {

class SimClass;

// The maker's login library "com.zumiro.login.KeldaLoginAndroid": init(object, app key, url,
// category) readies it, startOnceLogin(pages) opens the one-click sign-in page, whose answer goes
// to the object as "OnceLoginSuccess" ({"status", "data": {"authorization"}}), and
// quitLoginPage(authorization, category) opens the account deletion page, answered as
// "onExitSuccess". Its fault switches: init fails, the one-click answer reports an expired token
// (status 0), and every call throws.
class MakerLoginLibrary {
public:
    static constexpr const char* CLASS_NAME = "com.zumiro.login.KeldaLoginAndroid";

    struct Switches {
        bool initFails = false;
        bool tokenExpired = false;
        bool throwsAlways = false;
    };

    MakerLoginLibrary();
    ~MakerLoginLibrary();
    MakerLoginLibrary(const MakerLoginLibrary&) = delete;
    MakerLoginLibrary& operator=(const MakerLoginLibrary&) = delete;

    Switches& Faults() { return switches; }
    // What a successful one-click sign-in answers (an account credential the server knows).
    void SetCredential(std::string value) { credential = std::move(value); }

    bool IsReady() const { return isReady; }
    const std::string& AppKey() const { return appKey; }
    const std::string& LoginUrl() const { return loginUrl; }
    int QuickLoginPages() const { return quickLoginPages; }

private:
    void send(const char* method, const std::string& text) const;

    Switches switches;
    std::string credential;
    std::string listener;
    std::string appKey;
    std::string loginUrl;
    bool isReady = false;
    int quickLoginPages = 0;
    std::shared_ptr<SimClass> binding;
    Subscription registration;
};

} // namespace sim
