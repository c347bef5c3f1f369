/*
 * Passes scanner events and bridge readings on to the bike's listeners and keeps the ride record.
 * A posted reading is first checked, then folded into the record, then raised, so listeners
 * already find the record up to date.
 */
#include "devices/BikeDevice.h"

#include <cmath>

#include "devices/BleTovin.h"
#include "platform/log/Log.h"

void BikeDevice::Awake() {
    Log::Info("{} created", ClassName());
    scannerEvents.Add(BleTovin::OnScan.Subscribe([this](const std::string& text) { onScan(text); }));
    scannerEvents.Add(BleTovin::OnBleScan.Subscribe([this](const DeviceData& found) { onBleScan(found); }));
    scannerEvents.Add(BleTovin::OnBleScanFinished.Subscribe([this](BleType kind) { onBleScanFinished(kind); }));
}

void BikeDevice::OnDestroy() {
    Log::Info("{} destroyed", ClassName());
    // Unsubscribed first, so no scan event reaches a bike that is shutting down.
    scannerEvents.Clear();
    stop();
    destroy();
}

void BikeDevice::play() {
    status.status = 1;
    status.calorie = 0;
}

void BikeDevice::onInit(bool isSuccess) {
    OnInit.Raise(isSuccess);
    // Listeners hear of the failure before the component goes; a bike without a fallback stays in
    // place.
    if (!isSuccess && FallbackBike() != BikeType::None)
        Object::Destroy(*this);
}

void BikeDevice::onStatus(Status posted) {
    KeepReadingsSane(posted, ClassName());
    deviceObstacle = posted.obstacle;
    status.heartRate = posted.heartRate;
    // The posted calorie is a step: 0.5 and then 0.3 while counting add 0.8, and steps posted
    // while paused are dropped.
    if (status.status == 1)
        status.calorie += posted.calorie;
    status.rpm = posted.rpm;
    status.speed = posted.speed;
    status.watt = posted.watt;
    OnStatus.Raise(posted);
}

void BikeDevice::onDeviceInfo(const DeviceInfo* info) {
    if (info)
        device = *info;
}

void BikeDevice::onError(const std::string& code) const { Log::Error("{}.onError: {}", ClassName(), code); }

void BikeDevice::KeepReadingsSane(Status& posted, std::string_view source) {
    auto check = [source](auto& value, auto limit, const char* what) {
        // Limits are inclusive: a cadence of 250 stays, 251 becomes 0.
        if (std::isfinite(static_cast<double>(value)) && value >= 0 && value <= limit)
            return;
        Log::Warn("{}: {} {} out of range, read as 0", source, what, static_cast<double>(value));
        value = 0;
    };
    check(posted.rpm, MAX_RPM, "cadence");
    check(posted.heartRate, MAX_HEART_RATE, "heart rate");
    check(posted.watt, MAX_WATT, "power");
    check(posted.speed, MAX_SPEED, "speed");
}
