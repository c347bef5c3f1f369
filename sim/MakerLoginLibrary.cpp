/*
 * Plays the login library for the application: the constructor registers the Java methods, and
 * their answers go as JSON messages to the object named in init. init must succeed before either
 * page can be opened, and the fault switches are read at each call, so a test can flip them at any
 * time.
 */
#include "sim/MakerLoginLibrary.h"

#include <nlohmann/json.hpp>

#include "platform/android/JavaClass.h"
#include "platform/android/SendMessage.h"
#include "platform/core/Result.h"
#include "sim/JavaMethods.h"

namespace sim {

namespace {

Result<void> Thrown(const char* what) { return Error::Failed(std::string("java.lang.RuntimeException: ") + what); }

} // namespace

MakerLoginLibrary::MakerLoginLibrary() : binding(std::make_shared<SimClass>(CLASS_NAME)) {
    MethodTable& methods = binding->statics;
    methods.Add("init", [this](std::string objectName, std::string key, std::string url, std::string) -> Result<void> {
        if (switches.throwsAlways || switches.initFails) {
            // A failed init also withdraws an earlier success, so the page calls throw until an
            // init succeeds; the old listener and key stay stored.
            isReady = false;
            return Thrown("login library init failed");
        }
        listener = std::move(objectName);
        appKey = std::move(key);
        loginUrl = std::move(url);
        isReady = true;
        return Ok{};
    });
    methods.Add("startOnceLogin", [this](std::string) -> Result<void> {
        if (switches.throwsAlways || !isReady)
            return Thrown("login library not ready");
        // Counted before the token check, so a page that answers with an expired token counts as
        // well.
        ++quickLoginPages;
        if (switches.tokenExpired) {
            // An expired token is not an exception: the call itself succeeds and only the
            // message's status 0 tells of the failure.
            send("OnceLoginSuccess", nlohmann::json{{"status", 0}, {"data", nullptr}}.dump());
            return Ok{};
        }
        send("OnceLoginSuccess", nlohmann::json{{"status", 1}, {"data", {{"authorization", credential}}}}.dump());
        return Ok{};
    });
    methods.Add("quitLoginPage", [this](std::string, std::string) -> Result<void> {
        if (switches.throwsAlways || !isReady)
            return Thrown("login library not ready");
        send("onExitSuccess", nlohmann::json{{"status", 1}, {"data", nullptr}}.dump());
        return Ok{};
    });
    registration = android::JavaRegistry::Register(CLASS_NAME, binding);
}

MakerLoginLibrary::~MakerLoginLibrary() = default;

void MakerLoginLibrary::send(const char* method, const std::string& text) const {
    if (!listener.empty())
        android::SendMessage(listener, method, text);
}

} // namespace sim
