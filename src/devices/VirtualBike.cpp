#include "devices/VirtualBike.h"

#include <algorithm>
#include <cmath>

#include "devices/ArmbandDevice.h"
#include "devices/BleMessage.h"
#include "devices/BleTovin.h"
#include "devices/CadenceDevice.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/log/Log.h"

namespace {

const char* KindName(BleType kind) {
    switch (kind) {
    case BleType::Cadence: return "Cadence";
    case BleType::Armband: return "Armband";
    case BleType::Bike: return "Bike";
    default: return "None";
    }
}

} // namespace

void VirtualBike::Awake() {
    BikeDevice::Awake();
    lastPostTicks = Engine::Current().GameTicks();
    PostData();
    postTimer = Engine::Current().GetTimers().Every(*this, POST_INTERVAL_SECONDS, [this] { PostData(); });

    CadenceDevice& cadenceSensor = gameObject().AddComponent<CadenceDevice>();
    cadence = Ref<CadenceDevice>(&cadenceSensor);
    cadenceEvents.Add(cadenceSensor.onValue.Subscribe([this](int rpm) { onCadence(rpm); }));
    cadenceEvents.Add(
        cadenceSensor.onDeviceStatus.Subscribe([this](const std::string& name, const std::string& mac,
                                                      const std::string& text) { onCadenceStatus(name, mac, text); }));
    ArmbandDevice& armbandSensor = gameObject().AddComponent<ArmbandDevice>();
    armband = Ref<ArmbandDevice>(&armbandSensor);
    armbandEvents.Add(armbandSensor.onValue.Subscribe([this](int heartRate) { onArmband(heartRate); }));
    armbandEvents.Add(
        armbandSensor.onDeviceStatus.Subscribe([this](const std::string& name, const std::string& mac,
                                                      const std::string& text) { onArmbandStatus(name, mac, text); }));
}

void VirtualBike::OnDestroy() {
    cadenceEvents.Clear();
    if (cadence)
        Object::Destroy(*cadence);
    armbandEvents.Clear();
    if (armband)
        Object::Destroy(*armband);
    Engine::Current().GetTimers().Cancel(postTimer);
    BikeDevice::OnDestroy();
}

bool VirtualBike::IsCadenceConnected() const { return cadence && cadence->IsConnected(); }

bool VirtualBike::IsArmbandConnected() const { return armband && armband->IsConnected(); }

std::optional<DeviceData> VirtualBike::GetConnectedDevice(BleType kind) const {
    if (kind == BleType::Cadence && cadence)
        return cadence->GetConnectedDevice();
    if (kind == BleType::Armband && armband)
        return armband->GetConnectedDevice();
    return std::nullopt;
}

void VirtualBike::Init() {
    if (cadence)
        cadence->Init();
    if (armband)
        armband->Init();
}

void VirtualBike::Scan(BleType kind, long seconds) {
    if (!BleTovin::BleEnable()) {
        onBleError(BleMessage::BLUETOOTH_MESSAGE_ENABLE);
        return;
    }
    if (BleTovin* scanner = BleTovin::Instance())
        scanner->StartScan(kind, seconds);
}

void VirtualBike::StopScan(BleType) {
    if (BleTovin* scanner = BleTovin::Instance())
        scanner->StopScan();
}

void VirtualBike::Connect(const std::string& name, const std::string& mac, BleType kind) {
    // The address stays out of the log.
    Log::Info("蓝牙 Connect {}, {}, {}", name, mac.empty() ? "" : "***", KindName(kind));
    if (!BleTovin::BleEnable()) {
        onBleError(BleMessage::BLUETOOTH_MESSAGE_ENABLE);
        return;
    }
    if (mac.empty())
        return;
    if (kind == BleType::Armband && armband)
        armband->Connect(name, mac);
    else if (kind == BleType::Cadence && cadence)
        cadence->Connect(name, mac);
}

void VirtualBike::SetLoadLevel(int level) {
    level = ClampLoadLevel(level);
    if (level == LoadLevel())
        return;
    Log::Info("VirtualBike.SetLoadLevel {}", level);
    virtualStatus.obstacle = level;
    status.obstacle = level;
}

void VirtualBike::CheckLoadLevel() { status.obstacle = virtualStatus.obstacle; }

void VirtualBike::UpdateCalorie(float elapsedSeconds) {
    if (weight < 1)
        return;
    const float factor = std::lerp(2.74f, 2.4f, std::clamp(slope, 0.0f, 1.0f));
    const float rpm = static_cast<float>(virtualStatus.rpm);
    virtualStatus.speed = factor * rpm * 60.0f * 2.08f * 0.001f / 3.6f;
    const float speed = virtualStatus.speed;
    float met = 16;
    if (virtualStatus.rpm == 0)
        met = 0;
    else if (speed < 2.78f)
        met = 4;
    else if (speed < 3.33f)
        met = 6;
    else if (speed < 3.89f)
        met = 8;
    else if (speed < 4.44f)
        met = 10;
    else if (speed < 5.55f)
        met = 12;
    virtualStatus.calorie = elapsedSeconds * (met * static_cast<float>(weight) * 0.0167f / 60.0f);
}

void VirtualBike::PostData() {
    // Calories count the riding time since the last post, so the total does not depend on how
    // many frames the timer's interval took.
    const std::int64_t now = Engine::Current().GameTicks();
    const float elapsed = static_cast<float>(static_cast<double>(now - lastPostTicks) / Engine::TICKS_PER_SECOND);
    lastPostTicks = now;
    UpdateCalorie(elapsed);
    onStatus(virtualStatus);
}

void VirtualBike::onCadence(int rpm) { virtualStatus.rpm = rpm; }

void VirtualBike::onArmband(int heartRate) { virtualStatus.heartRate = heartRate; }

void VirtualBike::onCadenceStatus(const std::string& name, const std::string& mac, const std::string& text) {
    onConnectStatus(name, mac, text);
}

void VirtualBike::onArmbandStatus(const std::string& name, const std::string& mac, const std::string& text) {
    onConnectStatus(name, mac, text);
}
