/*
 * Shows one device of the pairing list and asks for a connection when its button is tapped. The
 * row keeps an index and a source rather than the device, and fetches the entry afresh for each
 * redraw, tap and status report. A tap raises a static event that the pairing screen answers, then
 * marks the device as asked, so that the row reads as connecting until a status for that device
 * arrives.
 */
#include "screens/home/BluetoothItem.h"

#include <any>

#include "devices/BikeDevice.h"
#include "devices/BleStatus.h"
#include "platform/core/GameObject.h"
#include "platform/core/Guarded.h"
#include "platform/log/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/ViewBinder.h"
#include "ui/IDataSet.h"
#include "ui/UITool.h"

namespace {

struct RowState {
    bool canConnect = false;
    bool isLinked = false;
    bool isLinking = false;
};

// An empty status counts as disconnected, and a device still disconnecting is shown as linked. A
// text that matches none of the cases gives all false: the button is disabled and both marks are
// hidden.
RowState StateOf(const std::string& status) {
    if (status.empty() || status == BleStatus::BLUETOOTH_STATUS_DISCONNECTED)
        return {true, false, false};
    if (status == BleStatus::BLUETOOTH_STATUS_CONNECTED || status == BleStatus::BLUETOOTH_STATUS_DISCONNECTING)
        return {false, true, false};
    if (status == BleStatus::BLUETOOTH_STATUS_CONNECTING || status == BleStatus::BLUETOOTH_STATUS_RECONNECT)
        return {false, false, true};
    return {};
}

} // namespace

void BluetoothItem::BindFields(ViewBinder& binder) {
    binder.Bind("btn_connect", btn_connect);
    binder.Bind("txt_name", txt_name);
    binder.Bind("go_link", go_link);
    binder.Bind("go_linking", go_linking);
}

void BluetoothItem::Start() {
    // The event is static and outlives the row, hence the clearing in OnDestroy.
    subscriptions.Add(BikeDevice::OnConnectStatus.Subscribe(Guarded(this, &BluetoothItem::onConnectStatus)));
    UITool::AddButtonClickLisitener(btn_connect.Get(), Guarded(this, &BluetoothItem::onItemClick));
}

void BluetoothItem::OnDestroy() { subscriptions.Clear(); }

// May point an existing row at another entry. The asked device is left alone, since it is compared
// by name and address and so has no effect on a different device.
void BluetoothItem::UpdateItemInfo(int actualIndex, int virtualIndexValue, bool isLooping, IDataSet* source) {
    static_cast<void>(actualIndex);
    virtualIndex = virtualIndexValue;
    loop = isLooping;
    dataSet = Ref<IDataSet>(source);
    UpdateUI();
}

std::optional<DeviceData> BluetoothItem::Device() const {
    IDataSet* source = dataSet.Get();
    if (!source)
        return std::nullopt;
    std::any found = source->GetData(virtualIndex, loop);
    // The pointer form of any_cast gives null for an empty or differently typed value instead of
    // throwing.
    if (const DeviceData* device = std::any_cast<DeviceData>(&found))
        return *device;
    return std::nullopt;
}

void BluetoothItem::onItemClick() {
    Log::Info("BluetoothLink onItemClick {}, {}", virtualIndex, loop);
    std::optional<DeviceData> device = Device();
    // With nobody listening no connection would be started, and the row would wait as connecting
    // for an answer that is not coming.
    if (!device || onSelected.ListenerCount() == 0)
        return;
    onSelected.Raise(*device);
    // After the raise: connecting first reports the previous device, which may be this one.
    asked = device;
    UpdateUI();
}

// A report of whatever status for the asked device ends the waiting, so a failed attempt frees the
// button again.
void BluetoothItem::onConnectStatus(const std::string& name, const std::string& mac, const std::string& status) {
    static_cast<void>(status);
    if (asked && asked->deviceName == name && asked->macAddress == mac)
        asked.reset();
    std::optional<DeviceData> device = Device();
    // The scanner's entry took the new status before this row hears it.
    if (device && device->deviceName == name && device->macAddress == mac)
        UpdateUI();
}

std::string BluetoothItem::ShownStatus(const DeviceData& device) const {
    const bool isAsked = asked && asked->deviceName == device.deviceName && asked->macAddress == device.macAddress;
    const bool isFree =
        device.connectStatus.empty() || device.connectStatus == BleStatus::BLUETOOTH_STATUS_DISCONNECTED;
    // The asked mark replaces only a free status: an asked device with an empty status shows as
    // connecting, while one already reported as connected keeps its real status.
    return isAsked && isFree ? BleStatus::BLUETOOTH_STATUS_CONNECTING : device.connectStatus;
}

void BluetoothItem::UpdateUI() {
    std::optional<DeviceData> device = Device();
    if (!device)
        return;
    const std::string status = ShownStatus(*device);
    Log::Info("BluetoothLink UpdateUI {}, {}", device->deviceName, status);
    RowState state = StateOf(status);
    if (Button* button = btn_connect.Get())
        button->SetInteractable(state.canConnect);
    if (GameObject* linked = go_link.Get())
        linked->SetActive(state.isLinked);
    if (GameObject* linking = go_linking.Get())
        linking->SetActive(state.isLinking);
    if (Text* label = txt_name.Get())
        label->SetText(device->deviceName);
}
