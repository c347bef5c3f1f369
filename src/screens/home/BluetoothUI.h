#pragma once

#include "devices/BleType.h"
#include "platform/core/Ref.h"
#include "ui/InnerUITemplate.h"

class BluetoothLinkUI;
class Button;

// The Bluetooth hub ("LobbyUI" "BluetoothUI"), opened from the home screen's Bluetooth button:
// shows which sensors are connected and, where the edition lets the rider pair them, opens the
// pairing list for cadence sensors or heart-rate bands.
class BluetoothUI final : public InnerUITemplate {
public:
    Ref<Button> btn_bike;
    Ref<Button> btn_heart;
    Ref<Button> btn_wait;

    UIViewPath defaultPreUI() const override { return UIPath::HomeUI; }
    void BindFields(ViewBinder& binder) override;

    void UpdateConnectState();
    void onBikeClick();
    void onHeartClick();

protected:
    void Start() override;

private:
    void OpenLink(Button* pressed, BleType kind);
    void onLinkOpened(Ref<Button> pressed, BleType kind, BluetoothLinkUI* link);
};
