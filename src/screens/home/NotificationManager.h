#pragma once

#include <cstdint>
#include <string>

#include "base/SingletonBehaviour.h"

// The local notifications of the course plan, on one channel of the Android notification
// centre. Kept across scene loads; the home screen makes it when it starts, a restart destroys
// it. Android calls that fail are logged and answer nothing. Main thread only.
class NotificationManager final : public SingletonBehaviour<NotificationManager> {
public:
    static constexpr const char* CENTRE_CLASS = "com.zumiro.android.notification.NotificationCentre";
    // The channel: id is the application's package identifier, name and description its product name.
    static constexpr const char* CHANNEL_ID = "com.zumiro.kelda";
    static constexpr const char* CHANNEL_NAME = "Kelda";
    static constexpr int CHANNEL_IMPORTANCE = 3; // default
    static constexpr int LOCK_SCREEN_VISIBILITY = 0;

    // Schedules a notification on the channel; answers its id as decimal text, or "" when the
    // centre refused it. fireTimeUnixMs: milliseconds since 1970-01-01 UTC; repeat 0: once.
    std::string SendNotification(const std::string& title, const std::string& text, std::int64_t fireTimeUnixMs,
                                 std::int64_t repeatIntervalSeconds, const std::string& smallIcon,
                                 const std::string& largeIcon);
    // Replaces the scheduled notification of that id.
    void UpdateNotification(const std::string& id, const std::string& title, const std::string& text,
                            std::int64_t fireTimeUnixMs, std::int64_t repeatIntervalSeconds,
                            const std::string& smallIcon, const std::string& largeIcon);
    // Cancels the displayed, the notification and the scheduled notification of that id.
    void RemoveNotification(const std::string& id);
    // Cancels every displayed and every scheduled notification.
    void ClearNotification();

    bool ReceiveMessage(const std::string& method, const std::string& text) override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void onNotificationReceived(const std::string& text);
};
