#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/SingletonBehaviour.h"
#include "devices/BleType.h"
#include "devices/DeviceData.h"
#include "devices/IOSBLESDK.h"
#include "platform/core/Event.h"
#include "platform/core/Task.h"

// The Bluetooth LE scanner: runs time-limited scans through the application's BLE plugin,
// filters what they find and keeps the list of found devices. A single instance on its own
// kept object "BleTovin", made by the device facade; a restart destroys it.
class BleTovin final : public SingletonBehaviour<BleTovin> {
public:
    static constexpr const char* keldaClass = "com.zumiro.android.KeldaAndroid";
    static constexpr std::int64_t TICKS_PER_SECOND = 10'000'000; // scanTime units (100 ns)

    static inline Event<const std::string&> OnScan;
    static inline Event<const DeviceData&> OnBleScan;
    static inline Event<BleType> OnBleScanFinished;

    // Opens a scan window of that kind for that many seconds, or extends the open one.
    void StartScan(BleType kind, long seconds);
    // Ends the current window now; the scan-finished notice follows from the watcher.
    void StopScan();
    // The listed device with both this name and this mac, else the first listed, else none.
    std::optional<DeviceData> GetDevice(const std::string& name, const std::string& mac) const;
    const std::vector<DeviceData>& Devices() const { return devices; }
    BleType ScanType() const { return scanType; }
    std::int64_t ScanTime() const { return scanTime; }

    // The plugin's Bluetooth switch; false when the plugin cannot be reached.
    static bool BleEnable();
    static void EnableBle(bool isOn);
    static void Release();

    // Whether the filter takes this scan result for a scan of that kind.
    static bool Verify(const DeviceData* found, BleType kind);
    // Engine time (unscaled) in the units of scanTime: scan windows are waits of the game.
    static std::int64_t Now();

    bool ReceiveMessage(const std::string& method, const std::string& text) override;
    // The other mobile platform's form of a scan result; nothing on Android delivers it.
    void BicycleBleScanResult(const IOSBLESDKCallBackData& found);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void BicycleBleScanResult(const std::string& text);
    void BicycleBleScanAvailable(const std::string& text);
    void onConnectStatus(const std::string& name, const std::string& mac, const std::string& status);
    void stopScan();
    void StopWatcher();
    Task Watch();

    std::vector<DeviceData> devices;
    std::int64_t scanTime = 0;
    BleType scanType = BleType::None;
    Coroutine watcher;
    SubscriptionSet subscriptions;
};
