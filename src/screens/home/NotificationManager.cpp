/*
 * Forwards notification requests to static methods of a Java class and turns a failed call into a
 * log line. Awake prepares the centre and registers the channel that SendNotification and
 * UpdateNotification name in their calls. Ids are 32-bit integers on the Java side and decimal
 * text for callers, so SendNotification formats them and the update and remove methods parse them
 * back. OnDestroy takes the listener away again.
 */
#include "screens/home/NotificationManager.h"

#include <charconv>
#include <optional>

#include "platform/android/JavaClass.h"
#include "platform/log/Log.h"

namespace {

constexpr const char* RECEIVED_MESSAGE = "onNotificationReceived";

android::JavaClass Centre() { return android::JavaClass(NotificationManager::CENTRE_CLASS); }

// Logs a failed call; the caller goes on as if nothing had been done.
template<typename R> bool Check(const Result<R>& answer, const char* method) {
    if (answer)
        return true;
    Log::Error("NotificationCentre.{} failed: {}", method, answer.error().message);
    return false;
}

// Accepts only text that is a decimal 32-bit integer from end to end: "17" gives 17, while "", "
// 17", "17a" and "3000000000" give none.
std::optional<std::int32_t> ParseId(const std::string& id) {
    std::int32_t value = 0;
    auto [end, error] = std::from_chars(id.data(), id.data() + id.size(), value);
    if (error != std::errc() || end != id.data() + id.size())
        return std::nullopt;
    return value;
}

} // namespace

void NotificationManager::Awake() {
    SingletonBehaviour<NotificationManager>::Awake();
    gameObject().DontDestroyOnLoad();
    android::JavaClass centre = Centre();
    // The centre is initialised before the other calls use it. Each step is checked on its own, so
    // a failed one is logged and the next still runs.
    Check(centre.CallStatic("initialize"), "initialize");
    Check(centre.CallStatic("setListener", gameObject().name()), "setListener");
    // Only what is on display is cleared at start; scheduled notifications stay pending.
    Check(centre.CallStatic("cancelAllDisplayedNotifications"), "cancelAllDisplayedNotifications");
    Check(centre.CallStatic("registerChannel", std::string(CHANNEL_ID), std::string(CHANNEL_NAME),
                            std::string(CHANNEL_NAME), CHANNEL_IMPORTANCE, false, false, false, false,
                            LOCK_SCREEN_VISIBILITY),
          "registerChannel");
}

void NotificationManager::OnDestroy() {
    SingletonBehaviour<NotificationManager>::OnDestroy();
    android::JavaClass centre = Centre();
    // The empty name replaces this object's name, so the centre no longer holds the name of an
    // object that is gone.
    Check(centre.CallStatic("setListener", std::string()), "setListener");
    Check(centre.CallStatic("cancelAllDisplayedNotifications"), "cancelAllDisplayedNotifications");
}

bool NotificationManager::ReceiveMessage(const std::string& method, const std::string& text) {
    // False tells the caller that the message was not for this object; the name must match
    // exactly.
    if (method != RECEIVED_MESSAGE)
        return false;
    onNotificationReceived(text);
    return true;
}

void NotificationManager::onNotificationReceived(const std::string&) {
    // A notification that arrives while the application runs needs nothing of it.
}

// The two times differ in unit: a daily repeat is 86400 (seconds), while the fire time is in
// milliseconds. The "" of a failed call can be passed to the update and remove methods, where
// ParseId turns it down with a warning.
std::string NotificationManager::SendNotification(const std::string& title, const std::string& text,
                                                  std::int64_t fireTimeUnixMs, std::int64_t repeatIntervalSeconds,
                                                  const std::string& smallIcon, const std::string& largeIcon) {
    Result<std::int32_t> id =
        Centre().CallStatic<std::int32_t>("sendNotification", std::string(CHANNEL_ID), title, text, fireTimeUnixMs,
                                          repeatIntervalSeconds, smallIcon, largeIcon);
    if (!Check(id, "sendNotification"))
        return {};
    return std::to_string(*id);
}

void NotificationManager::UpdateNotification(const std::string& id, const std::string& title, const std::string& text,
                                             std::int64_t fireTimeUnixMs, std::int64_t repeatIntervalSeconds,
                                             const std::string& smallIcon, const std::string& largeIcon) {
    std::optional<std::int32_t> number = ParseId(id);
    if (!number) {
        Log::Warn("UpdateNotification: \"{}\" is no notification id", id);
        return;
    }
    // The same number is sent back, so the caller's id stays valid. A failure shows only in the
    // log, as nothing is returned.
    Check(Centre().CallStatic("updateScheduledNotification", *number, std::string(CHANNEL_ID), title, text,
                              fireTimeUnixMs, repeatIntervalSeconds, smallIcon, largeIcon),
          "updateScheduledNotification");
}

void NotificationManager::RemoveNotification(const std::string& id) {
    std::optional<std::int32_t> number = ParseId(id);
    if (!number) {
        Log::Warn("RemoveNotification: \"{}\" is no notification id", id);
        return;
    }
    android::JavaClass centre = Centre();
    // The three cancels do not depend on each other: each runs even when the one before it failed.
    Check(centre.CallStatic("cancelDisplayedNotification", *number), "cancelDisplayedNotification");
    Check(centre.CallStatic("cancelNotification", *number), "cancelNotification");
    Check(centre.CallStatic("cancelScheduledNotification", *number), "cancelScheduledNotification");
}

// The channel and the listener stay in place, so new notifications can be sent right after.
void NotificationManager::ClearNotification() {
    android::JavaClass centre = Centre();
    Check(centre.CallStatic("cancelAllDisplayedNotifications"), "cancelAllDisplayedNotifications");
    Check(centre.CallStatic("cancelAllScheduledNotifications"), "cancelAllScheduledNotifications");
}
