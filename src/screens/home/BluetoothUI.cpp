/*
 * Shows which sensors are connected and leads on to the list where one is paired. Start wires the
 * buttons and paints the state once. A device tap goes through OpenLink, which locks the tapped
 * button and asks for the list view; onLinkOpened then either starts the scan and closes this
 * view, or unlocks the button. The button and the sensor kind travel inside the load callback, so
 * the view keeps no pending state of its own.
 */
#include "screens/home/BluetoothUI.h"

#include <functional>

#include "devices/FitnessDevice.h"
#include "platform/core/GameObject.h"
#include "platform/core/Guarded.h"
#include "platform/ui/Button.h"
#include "platform/ui/ViewBinder.h"
#include "screens/home/BluetoothLinkUI.h"
#include "ui/ComponentExtension.h"
#include "ui/UITool.h"

namespace {

// The child image a device button shows while its sensor is connected.
void ShowPressed(Button* button, bool isPressed) {
    if (!button)
        return;
    if (GameObject* pressed = button->gameObject().FindChild("img_pressed"))
        pressed->SetActive(isPressed);
}

} // namespace

void BluetoothUI::BindFields(ViewBinder& binder) {
    InnerUITemplate::BindFields(binder);
    binder.Bind("btn_bike", btn_bike);
    binder.Bind("btn_heart", btn_heart);
    binder.Bind("btn_wait", btn_wait);
}

void BluetoothUI::Start() {
    // The partner host pairs the bike in this edition, so the device buttons stay out of reach.
    ComponentExtension::Deactive(btn_bike.Get());
    ComponentExtension::Deactive(btn_heart.Get());
    UITool::AddButtonClickLisitener(btn_bike.Get(), Guarded(this, &BluetoothUI::onBikeClick));
    UITool::AddButtonClickLisitener(btn_heart.Get(), Guarded(this, &BluetoothUI::onHeartClick));
    UITool::AddButtonClickLisitener(btn_wait.Get(), Guarded(this, &BluetoothUI::onBack));
    UpdateConnectState();
}

void BluetoothUI::UpdateConnectState() {
    FitnessDevice* facade = FitnessDevice::Instance();
    // A missing FitnessDevice counts as nothing connected, so both marks are switched off instead
    // of keeping an earlier state.
    ShowPressed(btn_bike.Get(), facade && facade->IsCadenceConnected());
    ShowPressed(btn_heart.Get(), facade && facade->IsArmbandConnected());
}

void BluetoothUI::onBikeClick() {
    FitnessDevice* facade = FitnessDevice::Instance();
    // The cadence list opens only while the bike type is Virtual; with another type, or without a
    // FitnessDevice, the tap does nothing.
    if (!facade || facade->Bike() != BikeDevice::BikeType::Virtual)
        return;
    OpenLink(btn_bike.Get(), BleType::Cadence);
}

void BluetoothUI::onHeartClick() { OpenLink(btn_heart.Get(), BleType::Armband); }

void BluetoothUI::OpenLink(Button* pressed, BleType kind) {
    // Against a second tap while the list loads.
    if (pressed)
        pressed->SetInteractable(false);
    LoadView<BluetoothLinkUI>(
        UIPath::BluetoothLinkUI,
        std::function<void(BluetoothLinkUI*)>(Guarded(this, &BluetoothUI::onLinkOpened, Ref<Button>(pressed), kind)));
}

// The button arrives as a Ref and is looked up again, because it may be gone by the time the load
// answers.
void BluetoothUI::onLinkOpened(Ref<Button> pressed, BleType kind, BluetoothLinkUI* link) {
    if (!link) {
        // Nothing opened: the rider may try again.
        if (Button* button = pressed.Get())
            button->SetInteractable(true);
        return;
    }
    link->StartScan(kind);
    Close();
}
