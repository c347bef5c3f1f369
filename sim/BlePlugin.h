#pragma once

#include <memory>
#include <string>

#include "platform/core/Event.h"
#include "sim/SimClock.h"
#include "sim/SimWorld.h"

namespace sim {

class SimClass;

// The application's BLE plugin "com.zumiro.android.KeldaAndroid": scans the simulated world and
// reports each device in reach as a scan result, again every second while the scan runs.
class BlePlugin {
public:
    static constexpr const char* CLASS_NAME = "com.zumiro.android.KeldaAndroid";
    static constexpr double REPORT_INTERVAL_SECONDS = 1.0;

    BlePlugin(SimWorld& world, SimClock& clock);
    ~BlePlugin();

    bool IsScanning() const { return isScanning; }
    int StartScanCount() const { return startScanCount; }
    int StopScanCount() const { return stopScanCount; }
    const std::string& Listener() const { return listener; }

    // Faults: the plugin's startScan throws while this is on.
    void SetScanStartFails(bool value) { isScanStartFailing = value; }

    void Advance();

private:
    Result<void> startScan();
    void stopScan();
    void Report(const VirtualSensor& sensor);

    SimWorld& world;
    SimClock& clock;
    std::shared_ptr<SimClass> binding;
    Subscription registration;
    std::string listener;
    bool isScanning = false;
    bool isScanStartFailing = false;
    int startScanCount = 0;
    int stopScanCount = 0;
    double nextReportSeconds = 0;
    int reportRound = 0;
};

} // namespace sim
