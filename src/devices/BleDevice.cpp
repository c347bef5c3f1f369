/*
 * Drives one sensor through its Android library and turns the answers into a status and a reading.
 * A connect request opens a numbered attempt with a timer; the library's callbacks come in through
 * ReceiveMessage, update the fields and are raised to listeners. An attempt that gets no final
 * status ends by the same path as a reported disconnection.
 */
#include "devices/BleDevice.h"

#include <cctype>
#include <charconv>

#include "devices/AndroidCall.h"
#include "devices/BleStatus.h"
#include "platform/android/JavaClass.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/store/Settings.h"

BleDevice::BleDevice(const Traits& sensorTraits) : keldaClass(sensorTraits.className), traits(sensorTraits) {}

void BleDevice::OnDestroy() {
    Engine::Current().GetTimers().Cancel(connectTimer);
    onDeviceStatus.Clear();
    onValue.Clear();
    onBluetoothStatus.Clear();
}

bool BleDevice::IsConnected() const { return connectStatus == BleStatus::BLUETOOTH_STATUS_CONNECTED; }

std::optional<DeviceData> BleDevice::GetConnectedDevice() const {
    if (!IsConnected())
        return std::nullopt;
    DeviceData connected;
    connected.deviceName = deviceName;
    connected.macAddress = macAddress;
    connected.connectStatus = connectStatus;
    return connected;
}

void BleDevice::InitLibrary() {
    Log::Info("{}", traits.initLog);
    Result<android::JavaObject> library = android::JavaClass(keldaClass).CallStatic<android::JavaObject>("getInstance");
    keldaObject = Guarded(std::move(library), traits.initLog, android::JavaObject());
    if (!keldaObject.IsNull())
        Guarded(keldaObject.Call("init", gameObject().name()), traits.initLog);
}

void BleDevice::ConnectDevice(const std::string& name, const std::string& mac) {
    if (mac.empty())
        return;
    // Raised before the fields are overwritten, so listeners see the previous device go, under its
    // own name and address. On the first connection both are empty.
    OnDeviceStatus(deviceName, macAddress, BleStatus::BLUETOOTH_STATUS_DISCONNECTED);
    deviceName = name;
    macAddress = mac;
    connectStatus = BleStatus::BLUETOOTH_STATUS_CONNECTING;
    Log::Info("{}", traits.connectLog);
    // The timer carries the number of its attempt, so a timeout from an earlier attempt cannot end
    // a later one.
    const int mine = ++attempt;
    Engine::Current().GetTimers().Cancel(connectTimer);
    connectTimer =
        Engine::Current().GetTimers().Once(*this, CONNECT_TIMEOUT_SECONDS, [this, mine] { onConnectTimeout(mine); });
    // The timer is already running here: without a library the status stays at connecting until
    // the timeout reports the disconnection.
    if (keldaObject.IsNull()) {
        Log::Warn("{}: the sensor library is not there", traits.connectLog);
        return;
    }
    Guarded(keldaObject.Call("connect", mac), traits.connectLog);
}

void BleDevice::DisconnectDevice() {
    Log::Info("{}", traits.disconnectLog);
    Guarded(keldaObject.Call("disconnectBle"), traits.disconnectLog);
}

void BleDevice::onConnectTimeout(int attemptNumber) {
    // A successful connection does not cancel the timer. If the sensor connects after 3 s, the
    // timer still fires at 15 s and must find the attempt settled.
    const bool isSettled = connectStatus == BleStatus::BLUETOOTH_STATUS_CONNECTED ||
                           connectStatus == BleStatus::BLUETOOTH_STATUS_DISCONNECTED ||
                           connectStatus == BleStatus::BLUETOOTH_STATUS_TURNOFF;
    if (attemptNumber != attempt || isSettled)
        return;
    Log::Warn("{}: no answer after {} s, counted as disconnected", traits.connectLog, CONNECT_TIMEOUT_SECONDS);
    onStatusText(BleStatus::BLUETOOTH_STATUS_DISCONNECTED);
}

bool BleDevice::ReceiveMessage(const std::string& method, const std::string& text) {
    // The callback names come from the traits; false tells the caller that this sensor did not
    // take the message.
    if (method == traits.statusMethod)
        onStatusText(text);
    else if (method == traits.valueMethod)
        onValueText(text);
    else
        return false;
    return true;
}

void BleDevice::onStatusText(const std::string& text) {
    Log::Info("{}{}", traits.statusLog, text);
    connectStatus = text;
    // Every status, connected included, resets the reading, and value listeners hear the 0 before
    // status listeners hear the text.
    value = 0;
    OnValue(0);
    // Stored only once connected, so a failed attempt leaves the device remembered earlier.
    if (text == BleStatus::BLUETOOTH_STATUS_CONNECTED) {
        Settings::SetString(traits.macKey, macAddress);
        Settings::SetString(traits.nameKey, deviceName);
    }
    OnDeviceStatus(deviceName, macAddress, text);
}

void BleDevice::onValueText(const std::string& text) {
    Log::Debug("{}{}", traits.valueLog, text);
    int reading = ParseReading(text);
    // The limit itself is allowed: for the arm band 250 passes and 251 is read as 0.
    if (reading < 0 || reading > traits.maxValue) {
        Log::Warn("{}{} out of range, read as 0", traits.valueLog, reading);
        reading = 0;
    }
    value = reading;
    OnValue(reading);
}

int BleDevice::ParseReading(const std::string& text) {
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && std::isspace(static_cast<unsigned char>(text[first])))
        ++first;
    while (last > first && std::isspace(static_cast<unsigned char>(text[last - 1])))
        --last;
    // from_chars takes a minus but no plus, so the plus is skipped by hand.
    if (first < last && text[first] == '+')
        ++first;
    int parsed = 0;
    const char* begin = text.data() + first;
    const char* end = text.data() + last;
    auto [stop, error] = std::from_chars(begin, end, parsed);
    // The whole text must be one number: "72.5" stops at the point and gives 0, as does a value
    // too large for int.
    if (begin == end || error != std::errc() || stop != end)
        return 0;
    return parsed;
}
