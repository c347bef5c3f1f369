/*
 * Gathers two inputs in virtualStatus: SDK readings and arm band heart rates are written there as
 * they come. A timer hands that record to the base every 0.2 seconds with speed and calories
 * brought up to date, so posts go on even while the SDK is silent. Load levels travel the other
 * way, from SetLoadLevel to the SDK. The bike itself counts as connected, so real scans and
 * connections concern only the arm band.
 */
#include "devices/HalvoBike.h"

#include <algorithm>

#include "devices/ArmbandDevice.h"
#include "devices/BikeSensor.h"
#include "devices/BleMessage.h"
#include "devices/BleStatus.h"
#include "devices/BleTovin.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/log/Log.h"

void HalvoBike::Awake() {
    BikeDevice::Awake();
    PostData();
    postTimer = Engine::Current().GetTimers().Every(*this, POST_INTERVAL_SECONDS, [this] { PostData(); });
    sdkEvents.Add(HalvoSDK::onInitImpl.Subscribe([this](bool isSuccess) { onInit(isSuccess); }));
    sdkEvents.Add(HalvoSDK::onStatusImpl.Subscribe([this](const Status& posted) { onStatus(posted); }));

    armband = AddBikeSensor<ArmbandDevice>(*this, armbandEvents, [this](int heartRate) { onArmband(heartRate); });
}

void HalvoBike::OnDestroy() {
    sdkEvents.Clear();
    armbandEvents.Clear();
    if (armband)
        Object::Destroy(*armband);
    // Must come before destroy, which empties the SDK's proxy and would turn a later stop into
    // nothing.
    stop();
    destroy();
    Engine::Current().GetTimers().Cancel(postTimer);
    BikeDevice::OnDestroy();
}

bool HalvoBike::IsArmbandConnected() const { return armband && armband->IsConnected(); }

std::optional<DeviceData> HalvoBike::GetConnectedDevice(BleType kind) const {
    if (kind == BleType::Cadence || kind == BleType::Bike) {
        DeviceData bike;
        bike.deviceName = "HalvoBike";
        bike.macAddress = "FF:FF:FF:FF:FF:FF";
        bike.connectStatus = BleStatus::BLUETOOTH_STATUS_CONNECTED;
        return bike;
    }
    if (kind == BleType::Armband && armband)
        return armband->GetConnectedDevice();
    return std::nullopt;
}

void HalvoBike::Init() { HalvoSDK::Initialize().Init(); }

void HalvoBike::Scan(BleType kind, long seconds) {
    if (kind != BleType::Armband) {
        // There is nothing to look for, so the finish is reported at once and a caller waiting for
        // the end of the scan is released.
        onBleScanFinished(kind);
        return;
    }
    if (!BleTovin::BleEnable()) {
        onBleError(BleMessage::BLUETOOTH_MESSAGE_ENABLE);
        return;
    }
    if (BleTovin* scanner = BleTovin::Instance())
        scanner->StartScan(kind, seconds);
}

void HalvoBike::StopScan(BleType kind) {
    if (kind != BleType::Armband)
        return;
    if (BleTovin* scanner = BleTovin::Instance())
        scanner->StopScan();
}

void HalvoBike::Connect(const std::string& name, const std::string& mac, BleType kind) {
    if (kind != BleType::Armband) {
        onConnectStatus(name, mac, BleStatus::BLUETOOTH_STATUS_CONNECTED);
        return;
    }
    if (armband)
        armband->Connect(name, mac);
}

void HalvoBike::start() {
    if (HalvoSDK* sdk = HalvoSDK::Instance())
        sdk->start();
}

// A ride pause stops the count as on the other bikes, and the SDK's bike pauses with it.
void HalvoBike::pause() {
    BikeDevice::pause();
    if (HalvoSDK* sdk = HalvoSDK::Instance())
        sdk->pause();
}

void HalvoBike::resume() {
    BikeDevice::resume();
    // HalvoSDK has no resume call; start also continues after a pause.
    start();
}

void HalvoBike::stop() {
    if (HalvoSDK* sdk = HalvoSDK::Instance())
        sdk->stop();
}

void HalvoBike::destroy() {
    if (HalvoSDK* sdk = HalvoSDK::Instance())
        sdk->destroy();
}

void HalvoBike::onInit(bool isSuccess) {
    if (isSuccess && armband)
        armband->Init();
    // Runs on failure too, so that the facade can turn to the fallback bike; the arm band is
    // prepared only when the SDK has started.
    BikeDevice::onInit(isSuccess);
}

void HalvoBike::onStatus(Status sdkStatus) {
    // Checked here, so that a broken reading is dropped once and not at every post.
    KeepReadingsSane(sdkStatus, ClassName());
    // A negative count such as -1 becomes 0.
    virtualStatus.stepCount = std::max(sdkStatus.stepCount, 0);
    virtualStatus.rpm = sdkStatus.rpm;
    lastStatus = virtualStatus;
}

void HalvoBike::SetLoadLevel(int level) {
    level = ClampLoadLevel(level);
    if (level == LoadLevel())
        return;
    Log::Info("HalvoBike.SetLoadLevel {}", level);
    // Both records take the level, since the next PostData posts virtualStatus and would otherwise
    // send the old level out again.
    virtualStatus.obstacle = level;
    status.obstacle = level;
    if (HalvoSDK* sdk = HalvoSDK::Instance())
        sdk->SetLoadLevel(level);
}

void HalvoBike::CheckLoadLevel() {
    HalvoSDK* sdk = HalvoSDK::Instance();
    if (!sdk)
        return;
    // This is 0 while the SDK has no bike object, and the last known level when the read fails.
    const int level = sdk->getLoadLevel();
    status.obstacle = level;
    virtualStatus.obstacle = level;
}

void HalvoBike::PostData() {
    RideCalories::Update(virtualStatus, slope, weight, calories.TakeElapsedSeconds());
    // Named with its class because this class's own onStatus only takes readings in; an
    // unqualified call would post nothing.
    BikeDevice::onStatus(virtualStatus);
}

void HalvoBike::onArmband(int heartRate) { virtualStatus.heartRate = heartRate; }
