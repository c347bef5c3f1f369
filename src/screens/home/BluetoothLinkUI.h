#pragma once

#include <functional>
#include <string>

#include "devices/BleType.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Task.h"
#include "ui/InnerUITemplate.h"

class ScrollView;
struct DeviceData;

// The pairing list ("LobbyUI" "BluetoothLinkUI"): scans one kind of device, lists what the
// scanner finds and connects the device the rider taps. Opened by the Bluetooth hub, and in the
// maker's edition by the screens that ask for a cadence sensor, which set back and receive.
class BluetoothLinkUI final : public InnerUITemplate {
public:
    static constexpr long SCAN_SECONDS = 10;
    static constexpr int ENABLE_CHECKS = 10;
    static constexpr const char* NOTHING_FOUND = "未搜索到设备，请稍后重试";
    static constexpr const char* BLUETOOTH_OFF = "检测到蓝牙未开启，是否开启蓝牙？";

    Ref<GameObject> go_loading;
    Ref<ScrollView> sv_bluetooth;
    BleType bluetoothType = BleType::None;
    // Run after the screen has returned; none by default.
    std::function<void()> back;
    bool receive = true;

    UIViewPath defaultPreUI() const override;
    bool beforePopInvite() override { return receive; }
    void BindFields(ViewBinder& binder) override;

    // Opened over the asking screen to pair a cadence sensor, back run when the rider leaves,
    // no invitation over it and no return screen.
    static void OpenForCadence(std::function<void()> continuation);

    void StartScan(BleType kind);
    void Refresh() { StartScan(bluetoothType); }
    void onBack() override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void onScan(const std::string& text);
    void onBleScan(const DeviceData& found);
    void onBleScanFinished(BleType kind);
    void onBleError(const std::string& text);
    void onEndDrag(Vector2 drag);
    void onDeviceSelected(const DeviceData& device);
    void onEnableAgree();
    void onEnableRefuse();
    Task EnableBluetooth();
    void ShowLoading(bool isShown);
    int ListedCount() const;

    SubscriptionSet subscriptions; // Scanner and row events, from creation to destruction.
    Coroutine enabling;
};
