#pragma once

#include <deque>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/core/Task.h"
#include "platform/ui/Color.h"

class Image;
class Text;
class ViewBinder;

// The status bar: battery, Bluetooth (the cadence sensor), network quality from the last pings
// of the game server's host, and the clock, brought up to date every second while it exists.
// The application shell does the pinging: it listens to onPingRequest and hands every result
// back through ReportPing.
class DeviceStatus final : public Component {
public:
    static constexpr std::size_t FREQUENCY = 5; // Pings the mean is taken over.
    static constexpr Color orange{1, 0.5f, 0, 1};
    static constexpr float UPDATE_SECONDS = 1;

    static inline Event<const std::string&> onPingRequest; // The host to ping.
    // A ping's round trip in seconds (a failed one counts as its time-out).
    static void ReportPing(float seconds);

    Ref<Image> battery; // Filled by the charge.
    Ref<Image> blueTooth;
    Ref<Image> wifi;
    Ref<Text> time;
    std::string host; // Pinged each second; the game server's host when the template names none.

    float latency() const { return meanLatency; }
    const std::deque<float>& history() const { return pings; }

    void UpdateStatus();

    void BindFields(ViewBinder& binder);

protected:
    void Start() override;
    void OnDestroy() override;

private:
    static inline Event<float> onPingResult;

    Task Tick();
    void onPing(float seconds);

    float meanLatency = 0;
    std::deque<float> pings;
    SubscriptionSet subscriptions;
};
