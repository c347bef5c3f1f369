#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Result.h"

namespace sim {

class SimClass;

// The phone's local-notification centre "com.zumiro.android.notification.NotificationCentre":
// channels, notifications scheduled for a wall-clock time (Unix milliseconds of the UTC clock),
// and those on display. A notification whose time has come is displayed and announced to the
// listener object as "onNotificationReceived" (JSON); one that repeats is scheduled again.
class NotificationCentre {
public:
    static constexpr const char* CLASS_NAME = "com.zumiro.android.notification.NotificationCentre";
    static constexpr const char* RECEIVED_MESSAGE = "onNotificationReceived";

    struct Channel {
        std::string id;
        std::string name;
        std::string description;
        int importance = 0;
        bool canBypassDnd = false;
        bool canShowBadge = false;
        bool enableLights = false;
        bool enableVibration = false;
        int lockScreenVisibility = 0;
    };
    struct Notification {
        int id = 0;
        std::string channel;
        std::string title;
        std::string text;
        std::int64_t fireTimeUnixMs = 0;
        std::int64_t repeatIntervalSeconds = 0;
        std::string smallIcon;
        std::string largeIcon;
    };

    NotificationCentre();
    ~NotificationCentre();
    NotificationCentre(const NotificationCentre&) = delete;
    NotificationCentre& operator=(const NotificationCentre&) = delete;

    bool IsInitialized() const { return isInitialized; }
    const std::string& Listener() const { return listener; }
    const std::map<std::string, Channel>& Channels() const { return channels; }
    const std::map<int, Notification>& Scheduled() const { return scheduled; }
    const std::map<int, Notification>& Displayed() const { return displayed; }

    // Displays what is due by the UTC clock.
    void Advance();

private:
    Result<void> initialized(const char* method) const;
    Result<int> send(Notification notification);
    Result<void> update(Notification notification);

    std::shared_ptr<SimClass> binding;
    Subscription registration;
    bool isInitialized = false;
    std::string listener;
    std::map<std::string, Channel> channels;
    std::map<int, Notification> scheduled;
    std::map<int, Notification> displayed;
    int nextId = 1;
};

} // namespace sim
