#pragma once

#include <optional>
#include <string>

#include "devices/DeviceData.h"
#include "platform/android/JavaObject.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Timers.h"

// One Bluetooth LE sensor reached through its Android library: connects one device, turns the
// library's callbacks into a connection status and a value. Made and destroyed by the virtual
// bike, on the device facade's object (whose name the library answers to).
class BleDevice : public Component {
public:
    // A connection attempt without a final status ends after this long, so nobody waits for ever.
    static constexpr float CONNECT_TIMEOUT_SECONDS = 15;

    std::string keldaClass;
    android::JavaObject keldaObject;
    std::string deviceName;
    std::string macAddress;
    std::string connectStatus; // A BleStatus text; empty before the first connection.
    int value = 0;             // The last reading.

    Event<const std::string&, const std::string&, const std::string&> onDeviceStatus; // name, mac, status
    Event<int> onValue;
    Event<const std::string&> onBluetoothStatus; // Nothing raises it.

    virtual void Init() = 0;
    virtual void Connect(const std::string& name, const std::string& mac) = 0;
    virtual void Disconnect() = 0;

    bool IsConnected() const;
    std::optional<DeviceData> GetConnectedDevice() const;
    void OnDeviceStatus(const std::string& name, const std::string& mac, const std::string& status) {
        onDeviceStatus.Raise(name, mac, status);
    }
    void OnValue(int reading) { onValue.Raise(reading); }

    bool ReceiveMessage(const std::string& method, const std::string& text) override;

    // A reading text as a decimal integer (optional sign, surrounding white space); 0 otherwise.
    static int ParseReading(const std::string& text);

    // What tells one sensor library from the other.
    struct Traits {
        const char* className;
        const char* initLog;
        const char* connectLog;
        const char* disconnectLog;
        const char* statusMethod;
        const char* statusLog;
        const char* valueMethod;
        const char* valueLog;
        const char* macKey;
        const char* nameKey;
        int maxValue;
    };

protected:
    explicit BleDevice(const Traits& sensorTraits);
    void OnDestroy() override;

    // The shared steps of the sensor operations.
    void InitLibrary();
    void ConnectDevice(const std::string& name, const std::string& mac);
    void DisconnectDevice();

private:
    void onStatusText(const std::string& text);
    void onValueText(const std::string& text);
    void onConnectTimeout(int attemptNumber);

    const Traits& traits;
    int attempt = 0;
    TimerId connectTimer;
};
