/*
 * Merges two sensors into one reading and posts it on a timer. Sensor callbacks only store the
 * newest cadence or heart rate in virtualStatus; PostData then derives speed and calories from it
 * and hands it to onStatus, so the posting rate does not depend on how often the sensors report.
 * Scans go through the shared BleTovin scanner, while connections go to the sensor of the
 * requested kind.
 */
#include "devices/VirtualBike.h"

#include "devices/ArmbandDevice.h"
#include "devices/BikeSensor.h"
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
    // The first post uses up the time since construction, so the timer's first step counts only
    // from here.
    PostData();
    postTimer = Engine::Current().GetTimers().Every(*this, POST_INTERVAL_SECONDS, [this] { PostData(); });

    cadence = AddBikeSensor<CadenceDevice>(*this, cadenceEvents, [this](int rpm) { onCadence(rpm); });
    armband = AddBikeSensor<ArmbandDevice>(*this, armbandEvents, [this](int heartRate) { onArmband(heartRate); });
}

// The timer and sensor callbacks capture this, so they are detached before the base class is torn
// down; each subscription set is cleared before its sensor is destroyed.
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

// Kinds other than Cadence and Armband give nullopt, as does a sensor that is not there.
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
    // Tested before the empty address, so disabled Bluetooth is reported even when there is
    // nothing to connect to.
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
    // Both records change: virtualStatus so that the next post carries the new level, status so
    // that it holds the level before that post.
    virtualStatus.obstacle = level;
    status.obstacle = level;
}

void VirtualBike::CheckLoadLevel() { status.obstacle = virtualStatus.obstacle; }

void VirtualBike::UpdateCalorie(float elapsedSeconds) {
    RideCalories::Update(virtualStatus, slope, weight, elapsedSeconds);
}

void VirtualBike::PostData() {
    // Taking the time restarts the count, so each interval enters one step only; calling this
    // between timer ticks shortens the next step instead of counting time twice.
    UpdateCalorie(calories.TakeElapsedSeconds());
    onStatus(virtualStatus);
}

// The value holds until the next sensor event, so several posts may use the same cadence.
void VirtualBike::onCadence(int rpm) { virtualStatus.rpm = rpm; }

void VirtualBike::onArmband(int heartRate) { virtualStatus.heartRate = heartRate; }
