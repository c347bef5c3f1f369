/*
 * Runs the device step after a sign-in as a state machine over step, from Idle through Scanning,
 * Connecting and Loading to Done. Device events, a game-time wait and the rider's answer can each
 * move it on, so the handlers check step first and drop what comes late. The ways past scanning
 * and connecting meet in deviceReady, which asks for the hardware record, and onDeviceInfo then
 * raises onFinish. isEnded is shared by the success and failure ends, so that only one of them is
 * raised.
 */
#include "shell/Login.h"

#include <chrono>
#include <optional>

#include "devices/BikeDevice.h"
#include "devices/BleStatus.h"
#include "devices/BleTovin.h"
#include "devices/FitnessDevice.h"
#include "platform/core/Awaitables.h"
#include "platform/core/Engine.h"
#include "platform/core/Guarded.h"
#include "platform/core/Ref.h"
#include "platform/log/Log.h"
#include "platform/store/Settings.h"
#include "server/AccountManager.h"
#include "server/ConfigManager.h"
#include "server/DataHandler.h"
#include "transport/HttpUtility.h"
#include "ui/ConfirmUI.h"

namespace {

constexpr const char* SENSOR_NAME_KEY = "BluetoothName";
constexpr const char* SENSOR_MAC_KEY = "CandenceMac";

const char* KindName(BleType kind) {
    switch (kind) {
    case BleType::None: return "None";
    case BleType::Cadence: return "Cadence";
    case BleType::Armband: return "Armband";
    case BleType::Bike: return "Bike";
    }
    return "Unknown";
}

// Device addresses identify a rider's hardware, so the log only says whether there was one.
const char* Masked(const std::string& mac) { return mac.empty() ? "" : "***"; }

// Any other status leaves the connection wait running.
bool IsFinalStatus(const std::string& status) {
    return status == BleStatus::BLUETOOTH_STATUS_CONNECTED || status == BleStatus::BLUETOOTH_STATUS_DISCONNECTED ||
           status == BleStatus::BLUETOOTH_STATUS_TURNOFF;
}

} // namespace

void Login::Awake() {
    // The handlers capture a bare this, so the subscriptions must not outlive the component;
    // deviceEvents ends them in OnDestroy.
    deviceEvents.Add(BikeDevice::OnConnectStatus.Subscribe(
        [this](const std::string& name, const std::string& mac, const std::string& status) {
            onConnectStatus(name, mac, status);
        }));
    deviceEvents.Add(BikeDevice::OnBleError.Subscribe([this](const std::string& text) { onBleError(text); }));
    deviceEvents.Add(BikeDevice::OnBleScan.Subscribe([this](const DeviceData& found) { onBleScan(found); }));
    deviceEvents.Add(BikeDevice::OnBleScanFinished.Subscribe([this](BleType kind) { onBleScanFinished(kind); }));
}

void Login::Start() {
    // Must come before Run: a strategy that succeeds quickly reaches scanCadence, which skips the
    // sensor when there is no facade.
    FitnessDevice::Initialize();
    Run();
}

void Login::OnDestroy() {
    onFinish.Clear();
    onFail.Clear();
    deviceEvents.Clear();
}

void Login::OnFinish() {
    // A second success finds step past Idle and cannot start another scan.
    if (isEnded || step != DeviceStep::Idle)
        return;
    scanCadence();
}

void Login::OnFail(const std::string& message) {
    if (isEnded)
        return;
    // Set before the raise, so that a device answer still under way stops in onDeviceInfo and does
    // not raise onFinish as well.
    isEnded = true;
    cancelWait();
    Log::Warn("{}: sign-in failed: {}", Path(), message);
    onFail.Raise(message);
}

void Login::LoadAccountData() {
    // A missing configuration store only skips the filters, while a missing data hub ends the
    // sign-in.
    if (ConfigManager* config = ConfigManager::Instance()) {
        config->Filtrate();
        config->ApplyChannel();
    }
    DataHandler* hub = DataHandler::Instance();
    if (!hub) {
        OnFail("DataHandler is not running");
        return;
    }
    hub->LoadData(Guarded(this, &Login::OnFinish), Guarded(this, &Login::OnFail));
}

void Login::scanCadence() {
    // Entered from Idle after the sign-in and again from enableBluetooth while step is Scanning or
    // Connecting, so it sets the step and restarts the wait itself.
    step = DeviceStep::Scanning;
    FitnessDevice* device = FitnessDevice::Instance();
    if (!device) {
        Log::Info("蓝牙: Connect Skip");
        deviceReady();
        return;
    }
    // Set before the scan: a bike without sensors reports the scan finished inside the call.
    restartWait(SCAN_WAIT_SECONDS, "the cadence scan did not finish");
    // The scan is given 5 s and the wait 5 + 5 = 10 s, so the wait acts only when the finished
    // notice is overdue.
    device->Scan(BleType::Cadence, CADENCE_SCAN_SECONDS);
}

void Login::onBleScan(const DeviceData&) {}

void Login::onBleScanFinished(BleType kind) {
    Log::Info("蓝牙: OnBleScanFinished {}", KindName(kind));
    // The event also reports scans of other kinds, and a notice that comes after the wait ran out
    // finds step already moved on.
    if (kind != BleType::Cadence || step != DeviceStep::Scanning)
        return;
    cancelWait();
    const std::string name = Settings::GetString(SENSOR_NAME_KEY);
    const std::string mac = Settings::GetString(SENSOR_MAC_KEY);
    const BleTovin* scanner = BleTovin::Instance();
    std::optional<DeviceData> chosen = scanner ? scanner->GetDevice(name, mac) : std::nullopt;
    FitnessDevice* device = FitnessDevice::Instance();
    if (!chosen || !device) {
        Log::Info("蓝牙: Connect Skip");
        deviceReady();
        return;
    }
    Log::Info("蓝牙: Connect {}, {}", chosen->deviceName, Masked(chosen->macAddress));
    // Step and wait are set before Connect, because onConnectStatus would drop a status raised
    // inside the call while step was still Scanning.
    step = DeviceStep::Connecting;
    restartWait(CONNECT_WAIT_SECONDS, "the cadence sensor reported no final status");
    device->Connect(chosen->deviceName, chosen->macAddress, BleType::Cadence);
}

void Login::onConnectStatus(const std::string& name, const std::string& mac, const std::string& status) {
    if (step != DeviceStep::Connecting)
        return;
    Log::Info("蓝牙: OnConnectStatus {}, {}, {}", name, Masked(mac), status);
    // Whichever device it names: connecting first reports the previous sensor as disconnected.
    if (!IsFinalStatus(status))
        return;
    deviceReady();
}

void Login::onBleError(const std::string&) {
    // Only a running device step asks; before it nothing may scan, after it the rider is through.
    if (step != DeviceStep::Scanning && step != DeviceStep::Connecting)
        return;
    cancelWait(); // The rider answers in their own time.
    ConfirmUI::Show(BLUETOOTH_OFF_MESSAGE, BLUETOOTH_REFUSE, Guarded(this, &Login::onBluetoothAnswer, false),
                    BLUETOOTH_AGREE, Guarded(this, &Login::onBluetoothAnswer, true),
                    Guarded(this, &Login::onBluetoothQuestion));
}

void Login::onBluetoothQuestion(ConfirmUI* dialog) {
    // A dialog that opened needs nothing here, since its buttons call onBluetoothAnswer.
    if (dialog)
        return;
    Log::Warn("蓝牙: Bluetooth is off and the question cannot be shown; going on without a sensor");
    onBluetoothAnswer(false);
}

void Login::onBluetoothAnswer(bool isAgreed) {
    if (step != DeviceStep::Scanning && step != DeviceStep::Connecting)
        return;
    if (!isAgreed) {
        Log::Info("蓝牙：Bluetooth Enable: Refuse");
        deviceReady();
        return;
    }
    Log::Info("蓝牙：Bluetooth Enable: Agree");
    BleTovin::EnableBle(true);
    // Stops an earlier polling loop, so that two agreed questions do not lead to two scans.
    if (bluetoothTask)
        StopCoroutine(bluetoothTask);
    bluetoothTask = StartCoroutine(enableBluetooth());
}

Task Login::enableBluetooth() {
    // The checks come at 0, 1, 2 and so on up to 9 s; after one more second the loop ends and the
    // last try starts at about 10 s.
    for (int check = 1; check <= BLUETOOTH_CHECKS; ++check) {
        if (BleTovin::BleEnable()) {
            scanCadence();
            co_return;
        }
        co_await WaitForSeconds(1);
    }
    // Still off after the last check: one more try, whose error asks the rider again.
    scanCadence();
}

void Login::deviceReady() {
    cancelWait();
    // A loop left running would call scanCadence later and put step back from Loading to Scanning.
    if (bluetoothTask) {
        StopCoroutine(bluetoothTask);
        bluetoothTask = {};
    }
    // Set before the request, because onDeviceInfo accepts an answer only in Loading.
    step = DeviceStep::Loading;
    FitnessDevice* device = FitnessDevice::Instance();
    if (!device) {
        onDeviceInfo();
        return;
    }
    StartCoroutine(boundDeviceInfo()); // ends by itself once the record came
    device->LoadDeviceInfo(Guarded(this, &Login::onDeviceInfo));
}

Task Login::boundDeviceInfo() {
    // The look-up is one account-server request: the client's own attempts bound it, in real time.
    std::chrono::milliseconds bound{0};
    if (const HttpUtility* http = HttpUtility::Instance())
        bound = (http->GetLimits().requestTimeout + http->GetLimits().retryInterval) * HttpUtility::RETRY_TIME;
    // Ends early once step leaves Loading. Without an HTTP client the bound stays 0 and only the 5
    // s margin is waited.
    co_await WaitForRealTime(bound + std::chrono::seconds(DEVICE_INFO_MARGIN_SECONDS),
                             [this] { return step != DeviceStep::Loading; });
    if (step != DeviceStep::Loading)
        co_return;
    Log::Warn("蓝牙: the bike's hardware record did not come; going on without it");
    onDeviceInfo();
}

void Login::onDeviceInfo() {
    // Both the record's callback and boundDeviceInfo come here; the first sets Done and the other
    // returns.
    if (step != DeviceStep::Loading || isEnded)
        return;
    step = DeviceStep::Done;
    if (AccountManager* accounts = AccountManager::Instance())
        accounts->CalcBodyObstacle();
    isEnded = true;
    // Kept as the last statement, because the driver's listener asks for this component's
    // destruction.
    onFinish.Raise();
}

void Login::restartWait(float seconds, const char* what) {
    cancelWait();
    // The timer keeps what as a bare pointer until it fires, so callers must pass text that lives
    // that long, such as a literal.
    waitTimer = Engine::Current().GetTimers().Once(*this, seconds, [this, seconds, what] {
        // Cleared first, so that cancelWait inside deviceReady does not cancel the timer that is
        // just firing.
        waitTimer = {};
        Log::Warn("蓝牙: {} within {} s; going on without a sensor", what, seconds);
        deviceReady();
    });
}

void Login::cancelWait() {
    if (!waitTimer)
        return;
    Engine::Current().GetTimers().Cancel(waitTimer);
    waitTimer = {};
}
