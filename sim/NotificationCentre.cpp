/*
 * Keeps the notification state behind the Java methods that the constructor registers. A
 * notification enters the scheduled map through send, may be replaced there by update, and is
 * moved or copied to the displayed map by Advance once the wall clock reaches its fire time.
 * initialize must come first for the calls that check it, and a channel must be registered before
 * a notification can name it. Refused calls return an error, which the caller sees as a Java
 * exception, and leave the maps as they were.
 */
#include "sim/NotificationCentre.h"

#include <nlohmann/json.hpp>

#include "platform/android/SendMessage.h"
#include "platform/core/Clocks.h"
#include "sim/JavaMethods.h"

namespace sim {

NotificationCentre::NotificationCentre() : binding(std::make_shared<SimClass>(CLASS_NAME)) {
    MethodTable& methods = binding->statics;
    methods.Add("initialize", [this] { isInitialized = true; });
    methods.Add("setListener", [this](std::string objectName) -> Result<void> {
        if (Result<void> ready = initialized("setListener"); !ready)
            return ready;
        listener = std::move(objectName);
        return Ok{};
    });
    methods.Add("registerChannel",
                [this](std::string id, std::string name, std::string description, int importance, bool bypass,
                       bool badge, bool lights, bool vibration, int lockScreen) -> Result<void> {
                    if (Result<void> ready = initialized("registerChannel"); !ready)
                        return ready;
                    if (id.empty())
                        return Error::Failed("java.lang.IllegalArgumentException: a channel needs an id");
                    // Registering an id again replaces the channel. Notifications hold just the
                    // channel's id, so those already scheduled need no change.
                    channels[id] = {id, name, description, importance, bypass, badge, lights, vibration, lockScreen};
                    return Ok{};
                });
    methods.Add("sendNotification",
                [this](std::string channel, std::string title, std::string text, std::int64_t fireTime,
                       std::int64_t repeat, std::string small, std::string large) -> Result<int> {
                    // The leading 0 is a placeholder; send assigns the real id.
                    return send({0, channel, title, text, fireTime, repeat, small, large});
                });
    methods.Add("updateScheduledNotification",
                [this](int id, std::string channel, std::string title, std::string text, std::int64_t fireTime,
                       std::int64_t repeat, std::string small, std::string large) -> Result<void> {
                    return update({id, channel, title, text, fireTime, repeat, small, large});
                });
    // Takes down the shown copy only, so a repeating notification comes back at its next time. An
    // unknown id is no error.
    methods.Add("cancelDisplayedNotification", [this](int id) { displayed.erase(id); });
    methods.Add("cancelNotification", [this](int id) {
        displayed.erase(id);
        scheduled.erase(id);
    });
    methods.Add("cancelScheduledNotification", [this](int id) { scheduled.erase(id); });
    methods.Add("cancelAllDisplayedNotifications", [this]() -> Result<void> {
        if (Result<void> ready = initialized("cancelAllDisplayedNotifications"); !ready)
            return ready;
        displayed.clear();
        return Ok{};
    });
    methods.Add("cancelAllScheduledNotifications", [this]() -> Result<void> {
        if (Result<void> ready = initialized("cancelAllScheduledNotifications"); !ready)
            return ready;
        scheduled.clear();
        return Ok{};
    });
    registration = android::JavaRegistry::Register(CLASS_NAME, binding);
}

NotificationCentre::~NotificationCentre() = default;

Result<void> NotificationCentre::initialized(const char* method) const {
    if (isInitialized)
        return Ok{};
    return Error::Failed(std::string("java.lang.IllegalStateException: ") + method + " before initialize");
}

Result<int> NotificationCentre::send(Notification notification) {
    if (Result<void> ready = initialized("sendNotification"); !ready)
        return ready.error();
    if (!channels.contains(notification.channel))
        return Error::Failed("java.lang.IllegalArgumentException: no channel " + notification.channel);
    if (notification.repeatIntervalSeconds < 0)
        return Error::Failed("java.lang.IllegalArgumentException: a negative repeat interval");
    // Taken after the checks, so a refused call uses up no id. Ids start at 1 and are not reused
    // after a cancel.
    notification.id = nextId++;
    const int id = notification.id;
    scheduled[id] = std::move(notification);
    return id;
}

Result<void> NotificationCentre::update(Notification notification) {
    if (Result<void> ready = initialized("updateScheduledNotification"); !ready)
        return ready;
    // A notification without repeat leaves the scheduled map when it fires, so updating it
    // afterwards is refused even while it is still on display.
    if (!scheduled.contains(notification.id))
        return Error::Failed("java.lang.IllegalArgumentException: no scheduled notification " +
                             std::to_string(notification.id));
    if (!channels.contains(notification.channel))
        return Error::Failed("java.lang.IllegalArgumentException: no channel " + notification.channel);
    // Replaces the whole entry, not single fields. A fire time already past is shown at the next
    // Advance, and a copy on display keeps its old text.
    scheduled[notification.id] = std::move(notification);
    return Ok{};
}

void NotificationCentre::Advance() {
    const std::int64_t now = Clocks::UnixNowMilliseconds();
    // The due ids are collected first because the loop below erases from the map, which would
    // invalidate the iterator of a loop running over it.
    std::vector<int> due;
    for (const auto& [id, notification] : scheduled)
        if (notification.fireTimeUnixMs <= now)
            due.push_back(id);
    for (int id : due) {
        // A copy, since the entry is erased or moved on below; the displayed one keeps the time it
        // was due.
        Notification shown = scheduled[id];
        if (shown.repeatIntervalSeconds > 0) {
            // The next time after now, however long the phone was away.
            std::int64_t period = shown.repeatIntervalSeconds * 1000;
            // Due at 10000 ms with a period of 5000 and now 23000: 13000 / 5000 + 1 = 3 periods,
            // so the next time is 25000. Due exactly now gives 1, so the new time is later than
            // now in both cases. The missed times are shown as one notification, not three.
            std::int64_t missed = (now - shown.fireTimeUnixMs) / period + 1;
            scheduled[id].fireTimeUnixMs += missed * period;
        } else {
            scheduled.erase(id);
        }
        // A repeat keeps its id, so it replaces its own earlier copy here instead of adding a
        // second.
        displayed[id] = shown;
        if (!listener.empty())
            android::SendMessage(listener, RECEIVED_MESSAGE,
                                 nlohmann::json{{"id", id}, {"title", shown.title}, {"text", shown.text}}.dump());
    }
}

} // namespace sim
