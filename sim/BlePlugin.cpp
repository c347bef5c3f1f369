/*
 * Answers the application's Java calls for a BLE scan from the simulated world. The constructor
 * binds the method names to lambdas over this object's state, and Advance, driven by the simulated
 * clock, sends the results to the listener object. init has to come before startScan because it
 * supplies that listener. The Bluetooth switch lives in the shared world: enableBle sets it, and
 * Advance ends a running scan when it finds it off.
 */
#include "sim/BlePlugin.h"

#include "platform/android/SendMessage.h"
#include "platform/log/Log.h"
#include "sim/JavaMethods.h"

namespace sim {

BlePlugin::BlePlugin(SimWorld& simWorld, SimClock& simClock)
    : world(simWorld), clock(simClock), binding(std::make_shared<SimClass>(CLASS_NAME)) {
    MethodTable& methods = binding->statics;
    methods.Add("init", [this](std::string objectName, bool) { listener = std::move(objectName); });
    methods.Add("startScan", [this] { return startScan(); });
    methods.Add("stopScan", [this] { stopScan(); });
    methods.Add("bleEnable", [this] { return world.isBluetoothOn; });
    methods.Add("enableBle", [this](bool isOn) { world.isBluetoothOn = isOn; });
    methods.Add("release", [this] {
        stopScan();
        // With the listener gone, startScan throws until init is called again.
        listener.clear();
    });
    registration = android::JavaRegistry::Register(CLASS_NAME, binding);
}

BlePlugin::~BlePlugin() = default;

Result<void> BlePlugin::startScan() {
    if (isScanStartFailing)
        return Error::Failed("java.lang.IllegalStateException: the BLE scanner could not be started");
    if (listener.empty())
        return Error::Failed("java.lang.IllegalStateException: startScan before init");
    // An attempt that ends at once because Bluetooth is off is counted too.
    ++startScanCount;
    if (!world.isBluetoothOn) {
        android::SendMessage(listener, "BicycleBleScanAvailable", "0");
        return Ok{};
    }
    isScanning = true;
    reportRound = 0;
    nextReportSeconds = clock.Seconds() + 0.2;
    android::SendMessage(listener, "BicycleBleScanAvailable", "1");
    return Ok{};
}

void BlePlugin::stopScan() {
    ++stopScanCount;
    isScanning = false;
}

void BlePlugin::Advance() {
    if (!isScanning)
        return;
    if (!world.isBluetoothOn) {
        isScanning = false;
        android::SendMessage(listener, "BicycleBleScanAvailable", "0");
        return;
    }
    if (clock.Seconds() < nextReportSeconds)
        return;
    for (const VirtualSensor& sensor : world.sensors)
        if (sensor.isInRange)
            Report(sensor);
    ++reportRound;
    // Steps from the planned time, not from now, so late calls cause no drift; after a long gap
    // each call reports one round until the plan has caught up.
    nextReportSeconds += REPORT_INTERVAL_SECONDS;
}

void BlePlugin::Report(const VirtualSensor& sensor) {
    nlohmann::json bytes = nlohmann::json::array();
    for (std::int8_t byte : sensor.advert)
        bytes.push_back(static_cast<int>(byte));
    // An rssi of -60 goes out as -61, -60, -59 over three rounds, then repeats.
    nlohmann::json result = {
        {"macAddress", sensor.address},
        {"deviceId", sensor.address},
        {"deviceName", sensor.name},
        {"deviceRssi", sensor.rssi + (reportRound % 3) - 1}, // The signal wavers a little.
        {"scanByte", bytes},
        {"deviceType", sensor.deviceType},
        {"connectStatus", ""},
        {"isOtaMode", false},
        {"isQXRDevice", false},
        {"isBindBySystem", false},
    };
    android::SendMessage(listener, "BicycleBleScanResult", result.dump());
}

} // namespace sim
