#include "screens/home/HomeUI.h"

#include "devices/WexoSDK.h"
#include "platform/log/Trace.h"
#include "platform/ui/Button.h"
#include "platform/ui/ViewBinder.h"
#include "rooms/UDPClient.h"
#include "screens/home/NotificationManager.h"
#include "ui/ComponentExtension.h"
#include "ui/UIPath.h"
#include "ui/UITool.h"

void HomeUI::BindFields(ViewBinder& binder) {
    UIView::BindFields(binder);
    binder.Bind("btn_bluetooth", btn_bluetooth);
}

void HomeUI::Start() {
    NotificationManager::Initialize();
    if (UDPClient* client = UDPClient::Instance())
        client->Run();
    if (Button* bluetooth = btn_bluetooth.Get())
        UITool::AddButtonClickLisitener(bluetooth, [this] { onBluetoothClick(); });
}

void HomeUI::onBluetoothClick() {
    ComponentExtension::Deactive(btn_bluetooth.Get());
    LoadView(UIPath::BluetoothUI.branch, UIPath::BluetoothUI.name);
}

void HomeUI::onSet() {
    Trace::Line("connecting the bike through the partner host");
    WexoSDK::Connect();
}
