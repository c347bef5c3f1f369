#include "devices/WexoBike.h"

#include <cmath>

#include "devices/BleStatus.h"
#include "devices/WexoSDK.h"
#include "platform/log/Log.h"

BikeDevice::Status WexoBike::FirstStatus() {
    Status first;
    first.status = WexoSDK::StatusCode::STA_BIKE_DISABLED;
    return first;
}

void WexoBike::Awake() {
    BikeDevice::Awake();
    hostEvents.Add(WexoSDK::onInitImpl.Subscribe([this](bool isSuccess) { onInit(isSuccess); }));
    hostEvents.Add(WexoSDK::onDeviceInfoImpl.Subscribe([this](const DeviceInfo& info) { onDeviceInfo(&info); }));
    hostEvents.Add(WexoSDK::onStatusImpl.Subscribe([this](const Status& posted) { onStatus(posted); }));
}

void WexoBike::OnDestroy() {
    BikeDevice::OnDestroy();
    hostEvents.Clear();
}

bool WexoBike::IsLinked() const {
    return lastStatus.status != WexoSDK::StatusCode::STA_BLE_LOST &&
           lastStatus.status != WexoSDK::StatusCode::STA_BIKE_DISABLED;
}

std::optional<DeviceData> WexoBike::GetConnectedDevice(BleType) const {
    DeviceData bike;
    bike.deviceName = "WexoBike";
    bike.macAddress = "FF:FF:FF:FF:FF:FF";
    bike.connectStatus = BleStatus::BLUETOOTH_STATUS_CONNECTED;
    return bike;
}

void WexoBike::Init() { WexoSDK::Initialize().Init(); }

void WexoBike::Scan(BleType kind, long) { onBleScanFinished(kind); }

void WexoBike::Connect(const std::string& name, const std::string& mac, BleType) {
    onConnectStatus(name, mac, BleStatus::BLUETOOTH_STATUS_CONNECTED);
}

void WexoBike::GameStart(GameType type) { WexoSDK::GameStart(static_cast<int>(type)); }

void WexoBike::GameEnd() { WexoSDK::GameEnd(); }

void WexoBike::onStatus(Status posted) {
    // The host keeps a running total; its last value is the base of the next step, whatever
    // its code, so calories around a pause are neither lost nor counted twice.
    float total = posted.calorie;
    if (!std::isfinite(total) || total < 0 || total > MAX_CALORIE_TOTAL) {
        Log::Warn("WexoBike: calorie total {} out of range, ignored", static_cast<double>(total));
        total = lastStatus.calorie;
    }
    float step = 0;
    // Before the first status there is no base: what the host counted earlier is not this ride's.
    // A total below the base means the host began a new count; nothing is known of its steps.
    if (hasHostStatus && WexoSDK::IsCountingCode(posted.status) && total >= lastStatus.calorie)
        step = total - lastStatus.calorie;
    posted.calorie = step;
    BikeDevice::onStatus(posted);
    posted.calorie = total;
    lastStatus = posted;
    hasHostStatus = true;
}

void WexoBike::SetLoadLevel(int level) {
    level = ClampLoadLevel(level);
    if (level == status.obstacle)
        return;
    Log::Info("WexoBike.SetLoadLevel {}", level);
    status.obstacle = level;
    if (WexoSDK* bridge = WexoSDK::Instance())
        bridge->SetLoadLevel(level);
}

void WexoBike::CheckLoadLevel() {
    if (WexoSDK* bridge = WexoSDK::Instance())
        status.obstacle = bridge->GetLoadLevel();
}

void WexoBike::SetHeight(int value) {
    height = value;
    WexoSDK::SetBodyInfo(height, weight);
}

void WexoBike::SetWeight(int value) {
    weight = value;
    WexoSDK::SetBodyInfo(height, weight);
}
