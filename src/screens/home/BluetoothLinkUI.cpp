/*
 * Runs the pairing screen: it starts a scan for one kind of device, resizes the list as devices
 * are found and passes a tapped row's device to the fitness facade to connect. Scanner and row
 * events arrive through static events subscribed in Awake. A scan error leads to a dialog, where
 * agreeing turns Bluetooth on and polls until a new scan can start, and refusing leaves the
 * screen. The current kind is shared by scanning, stopping, connecting and the finish check, so it
 * is set before a scan begins.
 */
#include "screens/home/BluetoothLinkUI.h"

#include "devices/BikeDevice.h"
#include "devices/BleTovin.h"
#include "devices/FitnessDevice.h"
#include "platform/core/Awaitables.h"
#include "platform/core/GameObject.h"
#include "platform/core/Guarded.h"
#include "platform/log/Log.h"
#include "platform/ui/ViewBinder.h"
#include "screens/home/BluetoothItem.h"
#include "ui/ConfirmUI.h"
#include "ui/IDataSet.h"
#include "ui/ScrollView.h"
#include "ui/UIPath.h"
#include "ui/UIViewRoot.h"

UIViewPath BluetoothLinkUI::defaultPreUI() const { return UIPath::BluetoothUI; }

void BluetoothLinkUI::BindFields(ViewBinder& binder) {
    InnerUITemplate::BindFields(binder);
    binder.Bind("go_loading", go_loading);
    binder.Bind("sv_bluetooth", sv_bluetooth);
}

void BluetoothLinkUI::Awake() {
    InnerUITemplate::Awake();
    // These events are static and outlive the screen, so OnDestroy has to clear the subscriptions.
    subscriptions.Add(BikeDevice::OnScan.Subscribe(Guarded(this, &BluetoothLinkUI::onScan)));
    subscriptions.Add(BikeDevice::OnBleScan.Subscribe(Guarded(this, &BluetoothLinkUI::onBleScan)));
    subscriptions.Add(BikeDevice::OnBleScanFinished.Subscribe(Guarded(this, &BluetoothLinkUI::onBleScanFinished)));
    subscriptions.Add(BikeDevice::OnBleError.Subscribe(Guarded(this, &BluetoothLinkUI::onBleError)));
    subscriptions.Add(BluetoothItem::onSelected.Subscribe(Guarded(this, &BluetoothLinkUI::onDeviceSelected)));
    if (ScrollView* list = sv_bluetooth.Get())
        list->onEndDrag.AddListener(Guarded(this, &BluetoothLinkUI::onEndDrag));
    ShowLoading(false);
}

void BluetoothLinkUI::OnDestroy() {
    InnerUITemplate::OnDestroy();
    subscriptions.Clear();
}

void BluetoothLinkUI::OpenForCadence(std::function<void()> continuation) {
    UIViewRoot* root = UIViewRoot::Instance();
    if (!root)
        return;
    root->LoadView<BluetoothLinkUI>(UIPath::BluetoothLinkUI.branch, UIPath::BluetoothLinkUI.name,
                                    [continuation = std::move(continuation)](BluetoothLinkUI* link) {
                                        if (!link)
                                            return;
                                        // Copied rather than moved, because a captured value is
                                        // const inside a lambda that is not mutable.
                                        link->back = continuation;
                                        link->receive = false;
                                        link->PreUI = UIPath::Null;
                                        // Comes last, so that the scan and whatever it reports
                                        // find the screen already set up for its caller.
                                        link->StartScan(BleType::Cadence);
                                    });
}

void BluetoothLinkUI::StartScan(BleType kind) {
    // Stored before scanning, since onBleScanFinished ignores reports of a different kind and
    // onBack stops the scan of this one.
    bluetoothType = kind;
    ShowLoading(true);
    if (FitnessDevice* facade = FitnessDevice::Instance())
        facade->Scan(kind, SCAN_SECONDS);
    // A new scan may have emptied the scanner's list.
    if (ScrollView* list = sv_bluetooth.Get())
        list->SetNumItems(ListedCount());
}

// The scan is stopped before the screen returns. The continuation is read from this object after
// the base call, so the object must still exist at that point.
void BluetoothLinkUI::onBack() {
    if (FitnessDevice* facade = FitnessDevice::Instance())
        facade->StopScan(bluetoothType);
    InnerUITemplate::onBack();
    if (back)
        back();
}

// The text "1" leaves the loading mark as it is; any other text hides it.
void BluetoothLinkUI::onScan(const std::string& text) {
    if (text != "1")
        ShowLoading(false);
}

void BluetoothLinkUI::onBleScan(const DeviceData& found) {
    static_cast<void>(found);
    // The row count is read from the source again instead of being raised by one, so a second
    // report of the same device does not add a row by itself.
    if (ScrollView* list = sv_bluetooth.Get())
        list->SetNumItems(ListedCount());
}

void BluetoothLinkUI::onBleScanFinished(BleType kind) {
    // The end of another kind's scan must not hide the loading mark or announce an empty list
    // while this one runs.
    if (kind != bluetoothType)
        return;
    ShowLoading(false);
    if (ListedCount() == 0)
        PromptWithIcon(NOTHING_FOUND, 1.0f);
}

void BluetoothLinkUI::onBleError(const std::string& text) {
    static_cast<void>(text);
    ShowLoading(false);
    ConfirmUI::Show(BLUETOOTH_OFF, ConfirmUI::CANCEL_TEXT, Guarded(this, &BluetoothLinkUI::onEnableRefuse),
                    ConfirmUI::OK_TEXT, Guarded(this, &BluetoothLinkUI::onEnableAgree));
}

void BluetoothLinkUI::onEndDrag(Vector2 drag) {
    // Pulled down past the top of the list.
    if (drag.y >= 1)
        StartScan(bluetoothType);
}

void BluetoothLinkUI::onDeviceSelected(const DeviceData& device) {
    // Addresses stay out of the log, as in every other device line.
    Log::Info("BluetoothLink onDeviceSelected {}, {}, {}", device.deviceName, device.macAddress.empty() ? "" : "***",
              static_cast<int>(bluetoothType));
    if (FitnessDevice* facade = FitnessDevice::Instance())
        facade->Connect(device.deviceName, device.macAddress, bluetoothType);
}

void BluetoothLinkUI::onEnableAgree() {
    Log::Info("蓝牙：Bluetooth Enable: Agree");
    BleTovin::EnableBle(true);
    // Ends the polling of an earlier agreement, so that two loops do not each start a scan.
    StopCoroutine(enabling);
    enabling = StartCoroutine(EnableBluetooth());
}

void BluetoothLinkUI::onEnableRefuse() {
    Log::Info("蓝牙：Bluetooth Enable: Refuse");
    onBack();
}

Task BluetoothLinkUI::EnableBluetooth() {
    // Checks before each wait, so Bluetooth that is already on scans at once. If it comes on 2.5
    // seconds later, the fourth check, at about 3 seconds, finds it; after ten checks and ten
    // waits the loop gives up.
    for (int check = 0; check < ENABLE_CHECKS; ++check) {
        if (BleTovin::BleEnable()) {
            StartScan(bluetoothType);
            co_return;
        }
        co_await WaitForSeconds(1);
    }
    // Still off: the scan's error brings the dialog back.
    StartScan(bluetoothType);
}

void BluetoothLinkUI::ShowLoading(bool isShown) {
    if (GameObject* loading = go_loading.Get())
        loading->SetActive(isShown);
}

// Without a list or a source this gives 0, which onBleScanFinished treats as nothing found.
int BluetoothLinkUI::ListedCount() const {
    ScrollView* list = sv_bluetooth.Get();
    IDataSet* source = list ? list->DataSet.Get() : nullptr;
    return source ? source->Count() : 0;
}
