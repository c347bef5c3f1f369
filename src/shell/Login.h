#pragma once

#include <string>

#include "devices/BleType.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Task.h"
#include "platform/core/Timers.h"

struct DeviceData;

// Base of the sign-in strategies: a component the start-up driver adds to its own object. It
// makes the device facade, runs the strategy's own sign-in (Run), and on success the shared
// device step: reconnect the remembered cadence sensor (offering to switch Bluetooth on), load
// the bike's hardware record and compute the rider's body load. It ends exactly once, raising
// onFinish or onFail; the driver destroys it after onFinish.
class ConfirmUI;

class Login : public Component {
public:
    static constexpr long CADENCE_SCAN_SECONDS = 5;
    static constexpr int BLUETOOTH_CHECKS = 10; // one at once, then one a second
    static constexpr const char* BLUETOOTH_OFF_MESSAGE = "检测到蓝牙未开启，是否开启蓝牙？";
    static constexpr const char* BLUETOOTH_AGREE = "确定";
    static constexpr const char* BLUETOOTH_REFUSE = "取消";
    // Bounds on waits the Android side may never end (game seconds): a scan whose finished
    // notice does not come, a connection that never reports a final status. The step then goes
    // on as with no sensor.
    static constexpr float SCAN_WAIT_SECONDS = CADENCE_SCAN_SECONDS + 5;
    static constexpr float CONNECT_WAIT_SECONDS = 20;
    // Real seconds past the HTTP client's own bound on the hardware record's request.
    static constexpr int DEVICE_INFO_MARGIN_SECONDS = 5;

    Event<> onFinish;                 // signed in, data loaded, device step done
    Event<const std::string&> onFail; // the sign-in failed; the text is for the rider

protected:
    // The device events are watched from here on; each handler ignores what comes outside the
    // device step.
    void Awake() override;
    // The start step: the facade, then Run.
    void Start() override;
    // The destruction step: both events lose their listeners, the device handlers go.
    void OnDestroy() override;

    // The strategy's own sign-in; it ends in OnFinish or OnFail.
    virtual void Run() = 0;
    // Starts the device step.
    virtual void OnFinish();
    virtual void OnFail(const std::string& message);

    // After a game-server sign-in: the configuration store's edition filters, then the data
    // hub's initial load, whose success runs OnFinish and whose failure OnFail.
    void LoadAccountData();

private:
    enum class DeviceStep { Idle, Scanning, Connecting, Loading, Done };

    void onConnectStatus(const std::string& name, const std::string& mac, const std::string& status);
    void onBleError(const std::string& text);
    void onBleScan(const DeviceData& found);
    void onBleScanFinished(BleType kind);
    void onBluetoothAnswer(bool isAgreed);
    void onBluetoothQuestion(ConfirmUI* dialog);
    void onDeviceInfo();

    void scanCadence();
    void deviceReady();
    void restartWait(float seconds, const char* what);
    void cancelWait();
    Task enableBluetooth();
    Task boundDeviceInfo();

    DeviceStep step = DeviceStep::Idle;
    bool isEnded = false;
    TimerId waitTimer;
    Coroutine bluetoothTask;
    SubscriptionSet deviceEvents; // released on destruction
};
