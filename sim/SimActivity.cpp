/*
 * Plays the Android activity that the application calls by method name, and sends its answers back
 * as messages to fixed object names. RequestPermission and Ping plan their answers on the clock,
 * so nothing arrives until its due actions are run. CheckPermission answers at once from the same
 * denied set, and the two static senders deliver immediately.
 */
#include "sim/SimActivity.h"

#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/android/Activity.h"
#include "platform/android/SendMessage.h"
#include "sim/JavaMethods.h"

namespace sim {

namespace {

constexpr const char* APPLICATION_OBJECT = "Application";

} // namespace

SimActivity::SimActivity(SimClock& simClock)
    : clock(simClock), activity(std::make_shared<SimObject>("android.app.Activity")) {
    activity->methods.Add("RequestPermission",
                          [this](std::string names, int requestCode) { RequestPermission(names, requestCode); });
    activity->methods.Add("CheckPermission", [this](std::string name) { return !denied.contains(name); });
    activity->methods.Add("Ping", [this](std::string host, int timeout) { Ping(host, timeout); });
    current = android::SetCurrentActivity(android::JavaObject(activity));
}

SimActivity::~SimActivity() = default;

void SimActivity::RequestPermission(const std::string& names, int requestCode) {
    std::stringstream list(names);
    std::string name;
    // Each name in the comma-separated list gets its own answer with the same requestCode: "A,,B"
    // skips the empty part and sends two messages.
    while (std::getline(list, name, ',')) {
        if (name.empty())
            continue;
        requested.push_back(name);
        nlohmann::json answer = {{"permission", name},
                                 {"grantResult", denied.contains(name) ? PERMISSION_DENIED : PERMISSION_GRANTED},
                                 {"requestCode", requestCode}};
        // The answer's text is fixed at the time of the request, so a Deny or Grant made during
        // the delay doesn't change it.
        clock.After(permissionAnswerSeconds, [text = answer.dump()] {
            android::SendMessage(APPLICATION_OBJECT, "onRequestPermissionResult", text);
        });
    }
}

void SimActivity::Ping(const std::string&, int timeoutMilliseconds) {
    const double timeout = timeoutMilliseconds * 0.001;
    // A round trip equal to the timeout still counts as an answer. With the default 0.042 seconds,
    // a timeout of 40 milliseconds sends "timeout" after 0.04 seconds.
    if (!isPingAnswering || pingSeconds > timeout) {
        clock.After(timeout, [] { android::SendMessage(APPLICATION_OBJECT, "onPingTime", "timeout"); });
        return;
    }
    // The text is in seconds with six decimals, as std::to_string writes them: 0.042 becomes
    // "0.042000".
    clock.After(pingSeconds,
                [text = std::to_string(pingSeconds)] { android::SendMessage(APPLICATION_OBJECT, "onPingTime", text); });
}

void SimActivity::SendSystemEvent(const std::string& name) {
    android::SendMessage("SystemEventListener", "onSystemEvent", name);
}

void SimActivity::SendAudioInterruption(const std::string& type) {
    android::SendMessage("AudioNotification", "onAudioInterruption", type);
}

} // namespace sim
