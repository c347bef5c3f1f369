/*
 * Drives a status bar from a coroutine that refreshes the battery, Bluetooth, network and clock
 * displays and then requests a ping of the host. The result comes back separately through
 * ReportPing and a static event, and goes into a short window of recent pings. The network colour
 * therefore reflects results that arrived before the current refresh, not the ping being
 * requested.
 */
#include "ui/DeviceStatus.h"

#include <ctime>
#include <numeric>

#include <fmt/format.h>

#include "devices/FitnessDevice.h"
#include "platform/android/DeviceInfo.h"
#include "platform/core/Awaitables.h"
#include "platform/core/Clocks.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/ViewBinder.h"
#include "transport/HttpUtility.h"

namespace {

// The bounds are exclusive: 0.19 is red, 0.2 orange, 0.3 yellow and 0.5 already green.
Color BatteryColor(float fill) {
    if (fill < 0.2f)
        return Color::Red();
    if (fill < 0.3f)
        return DeviceStatus::orange;
    if (fill < 0.5f)
        return Color::Yellow();
    return Color::Green();
}

Color NetworkColor(float latency) {
    // Checked before the latency, because the mean keeps its last value when the connection drops
    // and could still look good.
    if (android::DeviceInfo::Reachability() == android::NetworkReachability::NotReachable)
        return Color::Grey();
    if (latency <= 0.05f)
        return Color::Green();
    if (latency <= 0.1f)
        return Color::Yellow();
    if (latency <= 0.2f)
        return DeviceStatus::orange;
    return Color::Red();
}

// The host name of an address such as "https://host:port/path".
std::string HostOf(const std::string& url) {
    const std::size_t scheme = url.find("://");
    const std::size_t start = scheme == std::string::npos ? 0 : scheme + 3;
    const std::size_t end = url.find_first_of(":/?#", start);
    return url.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

std::string LocalClock() {
    std::time_t now = static_cast<std::time_t>(Clocks::UnixNowMilliseconds() / 1000);
    std::tm local{};
    localtime_r(&now, &local);
    return fmt::format("{:02}:{:02}", local.tm_hour, local.tm_min);
}

} // namespace

void DeviceStatus::ReportPing(float seconds) { onPingResult.Raise(seconds); }

void DeviceStatus::BindFields(ViewBinder& binder) {
    binder.Bind("battery", battery);
    binder.Bind("blueTooth", blueTooth);
    binder.Bind("wifi", wifi);
    binder.Bind("time", time);
    binder.Value("host", host);
}

void DeviceStatus::Start() {
    meanLatency = 0;
    pings.clear();
    // Subscribed before Tick starts, so the reply to the first request is not missed.
    subscriptions.Add(onPingResult.Subscribe([this](float seconds) { onPing(seconds); }));
    // A host named by the template wins; the server's is only taken when there is none.
    if (const HttpUtility* http = HttpUtility::Instance(); host.empty() && http)
        host = HostOf(http->Host());
    StartCoroutine(Tick());
}

void DeviceStatus::OnDestroy() {
    StopAllCoroutines();
    subscriptions.Clear();
}

Task DeviceStatus::Tick() {
    while (true) {
        UpdateStatus();
        // Waits in real time, so a changed game time scale does not slow the clock or the pings.
        co_await WaitForSecondsRealtime(UPDATE_SECONDS);
    }
}

void DeviceStatus::UpdateStatus() {
    if (Image* bar = battery.Get()) {
        // While charging, the bar is drawn full and green whatever the actual level.
        float fill = android::DeviceInfo::IsCharging() ? 1.0f : android::DeviceInfo::BatteryLevel();
        bar->SetFillAmount(fill);
        bar->SetColor(BatteryColor(fill));
    }
    if (Image* icon = blueTooth.Get()) {
        FitnessDevice* device = FitnessDevice::Instance();
        icon->SetColor(device && device->IsCadenceConnected() ? Color::White() : Color::Grey());
    }
    if (Image* icon = wifi.Get())
        icon->SetColor(NetworkColor(meanLatency));
    if (Text* clock = time.Get())
        clock->SetText(LocalClock());
    if (!host.empty())
        onPingRequest.Raise(host);
}

// Keeps the newest FREQUENCY results and averages them. Four pings of 0.04 and one of 0.24 give
// 0.4 / 5 = 0.08, which shows yellow. Adding before dividing means the count is never zero.
void DeviceStatus::onPing(float seconds) {
    pings.push_back(seconds);
    while (pings.size() > FREQUENCY)
        pings.pop_front();
    meanLatency = std::accumulate(pings.begin(), pings.end(), 0.0f) / static_cast<float>(pings.size());
}
