/*
 * Runs Bluetooth scans inside a time window and keeps the list of matching devices. StartScan sets
 * the deadline scanTime and starts a coroutine that waits for it, then raises the finish notice
 * and stops the plugin's scan. Results arrive meanwhile as messages, are checked against the kind
 * being scanned, and are listed and raised once per name and address. Extending or ending a scan
 * means moving scanTime, not touching the coroutine.
 */
#include "devices/BleTovin.h"

#include <algorithm>
#include <cctype>
#include <regex>
#include <span>

#include "devices/AndroidCall.h"
#include "devices/BikeDevice.h"
#include "devices/BleMark.h"
#include "devices/FitnessDevice.h"
#include "platform/android/JavaClass.h"
#include "platform/core/Awaitables.h"
#include "platform/core/Engine.h"
#include "platform/log/Log.h"
#include "platform/store/Json.h"

namespace {

constexpr const char* OBJECT_NAME = "BleTovin";

// Every byte as two upper-case hexadecimal digits of its 8-bit two's-complement value.
std::string AdvertText(const std::vector<std::int8_t>& bytes) {
    std::string text;
    text.reserve(bytes.size() * 2);
    // The cast matters: -1 must give FF, while the signed value would be written with a minus. The
    // bytes -1, -1, 107, 0 become FFFF6B00.
    for (std::int8_t byte : bytes)
        text += fmt::format("{:02X}", static_cast<std::uint8_t>(byte));
    return text;
}

bool ContainsAnyMark(const std::string& advert, std::span<const char* const> marks) {
    // The advert text is already upper case; the marks are compared ignoring case as well.
    return std::any_of(marks.begin(), marks.end(), [&advert](const char* mark) {
        std::string upper(mark);
        std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
        return advert.find(upper) != std::string::npos;
    });
}

bool MatchesAnyName(const std::string& name, std::span<const char* const> patterns) {
    // regex_search also accepts part of a name, so the patterns need their own anchors:
    // Vexil-12345 matches, Vexil-123456 does not.
    return std::any_of(patterns.begin(), patterns.end(),
                       [&name](const char* pattern) { return std::regex_search(name, std::regex(pattern)); });
}

} // namespace

void BleTovin::Awake() {
    SingletonBehaviour::Awake();
    gameObject().DontDestroyOnLoad();
    subscriptions.Add(BikeDevice::OnConnectStatus.Subscribe(
        [this](const std::string& name, const std::string& mac, const std::string& status) {
            onConnectStatus(name, mac, status);
        }));
    Guarded(android::JavaClass(keldaClass).CallStatic("init", OBJECT_NAME, true), "BLE plugin init");
}

void BleTovin::OnDestroy() {
    // The event is static and outlives this object, so a handler holding this must not stay
    // subscribed.
    subscriptions.Clear();
    SingletonBehaviour::OnDestroy();
}

// Multiplies before dividing, to keep the fraction of a second that integer division would drop.
std::int64_t BleTovin::Now() { return Engine::Current().UnscaledTicks() * TICKS_PER_SECOND / Engine::TICKS_PER_SECOND; }

void BleTovin::StartScan(BleType kind, long seconds) {
    Log::Info("蓝牙: StartScan");
    // A change of kind ends the former scan at once. The watcher goes first so that it cannot
    // raise a second notice, and scanType still holds the old kind, which the notice names.
    // Setting scanTime to now makes the check below fall through to a new scan.
    if (kind != scanType) {
        StopWatcher();
        stopScan();
        scanTime = Now();
    }
    // The same kind inside the window only moves the deadline and keeps the list: a 10 s scan
    // asked for again after 4 s, for 10 s, ends at 14 s.
    if (Now() < scanTime) {
        Log::Info("蓝牙: Continue Scan");
        scanTime = Now() + static_cast<std::int64_t>(seconds) * TICKS_PER_SECOND;
        return;
    }
    Log::Info("蓝牙: New Scan");
    scanType = kind;
    devices.clear();
    // A connected device is listed without Verify, so it shows even if the scan itself does not
    // find it.
    if (FitnessDevice* facade = FitnessDevice::Instance())
        if (std::optional<DeviceData> connected = facade->GetConnectedDevice(kind)) {
            devices.push_back(*connected);
            OnBleScan.Raise(*connected); // The optional's copy, not the list entry.
        }
    scanTime = Now() + static_cast<std::int64_t>(seconds) * TICKS_PER_SECOND;
    if (!Guarded(android::JavaClass(keldaClass).CallStatic("startScan"), "蓝牙: startScan")) {
        // The window closes at once; the watcher still ends the scan with its notice, so that
        // whoever waits for this scan stops waiting.
        scanTime = Now();
    }
    watcher = StartCoroutine(Watch());
}

// Only closes the window. The watcher does the stopping when it next runs, so the finish notice
// comes after this call has returned.
void BleTovin::StopScan() {
    scanTime = Now();
    Log::Info("蓝牙: StopScan");
}

void BleTovin::StopWatcher() {
    if (watcher)
        StopCoroutine(watcher);
    watcher = {};
}

// Waits at least one frame, even with the window already closed, so the notice of a failed start
// comes after StartScan has stored the watcher.
Task BleTovin::Watch() {
    Log::Info("蓝牙: CancelScan");
    do
        co_await NextFrame();
    while (Now() < scanTime);
    // Cleared before the notice, so that StopWatcher called from a listener does not stop the
    // coroutine raising it.
    watcher = {};
    stopScan();
}

void BleTovin::stopScan() {
    Log::Info("蓝牙: stopScan");
    OnBleScanFinished.Raise(scanType);
    Guarded(android::JavaClass(keldaClass).CallStatic("stopScan"), "蓝牙: stopScan");
}

// Without an exact match the first listed device is returned, so a result does not prove that the
// one asked for was found; nullopt means an empty list.
std::optional<DeviceData> BleTovin::GetDevice(const std::string& name, const std::string& mac) const {
    for (const DeviceData& listed : devices)
        if (listed.deviceName == name && listed.macAddress == mac)
            return listed;
    if (!devices.empty())
        return devices.front();
    return std::nullopt;
}

bool BleTovin::BleEnable() {
    // A failed call answers false, the same as a plugin answer of false.
    return Guarded(android::JavaClass(keldaClass).CallStatic<bool>("bleEnable"), "蓝牙: bleEnable", false);
}

void BleTovin::EnableBle(bool isOn) {
    Guarded(android::JavaClass(keldaClass).CallStatic("enableBle", isOn), "蓝牙: enableBle");
}

void BleTovin::Release() { Guarded(android::JavaClass(keldaClass).CallStatic("release"), "蓝牙: release"); }

// A mark for the kind accepts the device outright; otherwise the name decides, and kinds other
// than cadence and arm band are refused.
bool BleTovin::Verify(const DeviceData* found, BleType kind) {
    if (!found)
        return false;
    const std::string advert = AdvertText(found->scanByte);
    if (!advert.empty()) {
        if (kind == BleType::Cadence && ContainsAnyMark(advert, BleMark::MARKS_CADENCE))
            return true;
        if (kind == BleType::Armband && ContainsAnyMark(advert, BleMark::MARKS_ARMBAND))
            return true;
        // An advert without a mark says nothing against the device: its name decides.
    }
    // The empty list is asked about first, because matching against no patterns would refuse every
    // name.
    if (kind == BleType::Armband)
        return BleMark::ArmbandNameRegex.empty() || MatchesAnyName(found->deviceName, BleMark::ArmbandNameRegex);
    if (kind == BleType::Cadence)
        return MatchesAnyName(found->deviceName, BleMark::BikeNameRegex);
    return false;
}

bool BleTovin::ReceiveMessage(const std::string& method, const std::string& text) {
    if (method == "BicycleBleScanResult")
        BicycleBleScanResult(text);
    else if (method == "BicycleBleScanAvailable")
        BicycleBleScanAvailable(text);
    else
        return false;
    return true;
}

void BleTovin::BicycleBleScanResult(const std::string& text) {
    Result<DeviceData> found = DecodeJson<DeviceData>(text);
    if (!found) {
        // The decoder's message quotes the text, which holds a device address.
        Log::Warn("BicycleBleScanResult: dropped a result that is not a device record ({} bytes)", text.size());
        return;
    }
    // Device addresses stay out of the log.
    Log::Info("BicycleBleScanResult: {} rssi {}", found->deviceName, found->deviceRssi);
    // Both name and address must agree, so a device that reports again under another name is
    // checked and listed anew.
    for (const DeviceData& listed : devices)
        if (listed.deviceName == found->deviceName && listed.macAddress == found->macAddress)
            return;
    if (!Verify(&*found, scanType))
        return;
    // Listeners get their own copy: one of them may start another scan, which clears the list.
    const DeviceData added = *found;
    devices.push_back(added);
    OnBleScan.Raise(added);
}

void BleTovin::BicycleBleScanResult(const IOSBLESDKCallBackData& found) {
    for (const DeviceData& listed : devices)
        if (listed.deviceName == found.name && listed.macAddress == found.identifier)
            return;
    // The data is already text here and only needs upper case, since ContainsAnyMark converts the
    // marks but not the advert.
    std::string advert = found.data;
    std::transform(advert.begin(), advert.end(), advert.begin(), [](unsigned char c) { return std::toupper(c); });
    const bool isMarked = (scanType == BleType::Cadence && ContainsAnyMark(advert, BleMark::MARKS_CADENCE)) ||
                          (scanType == BleType::Armband && ContainsAnyMark(advert, BleMark::MARKS_ARMBAND));
    // Has no scan bytes, so Verify judges it by name alone; the marks were checked above.
    DeviceData added;
    added.deviceName = found.name;
    added.macAddress = found.identifier;
    // As with the plugin's records, data without a mark leaves the decision to the name.
    if (!isMarked && !Verify(&added, scanType))
        return;
    devices.push_back(added);
    OnBleScan.Raise(added);
}

void BleTovin::BicycleBleScanAvailable(const std::string& text) {
    Log::Info("BicycleBleScanAvailable: {}", text);
    OnScan.Raise(text);
    // Closing the window leaves the rest to the watcher, so waiting listeners still get the finish
    // notice.
    if (text == "0")
        scanTime = Now();
}

void BleTovin::onConnectStatus(const std::string& name, const std::string& mac, const std::string& status) {
    // Updates the list only: copies handed out earlier keep their old status, and a device not
    // listed is ignored.
    for (DeviceData& listed : devices)
        if (listed.deviceName == name && listed.macAddress == mac)
            listed.connectStatus = status;
}
