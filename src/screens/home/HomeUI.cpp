#include "screens/home/HomeUI.h"

#include "devices/WexoSDK.h"
#include "platform/log/Trace.h"
#include "platform/ui/Button.h"
#include "platform/ui/ViewBinder.h"
#include "rooms/UDPClient.h"
#include "screens/home/NotificationManager.h"
#include "server/ConfigManager.h"
#include "server/SmallConfigs.h"
#include "ui/Banner.h"
#include "ui/ComponentExtension.h"
#include "ui/UIPath.h"
#include "ui/UITool.h"

void HomeUI::BindFields(ViewBinder& binder) {
    UIView::BindFields(binder);
    binder.Bind("btn_bluetooth", btn_bluetooth);
    binder.Bind("banner", banner);
}

void HomeUI::Start() {
    NotificationManager::Initialize();
    if (UDPClient* client = UDPClient::Instance())
        client->Run();
    if (Button* bluetooth = btn_bluetooth.Get())
        UITool::AddButtonClickLisitener(bluetooth, [this] { onBluetoothClick(); });
    initBanner();
}

void HomeUI::initBanner() {
    Banner* carousel = banner.Get();
    ConfigManager* configs = ConfigManager::Instance();
    if (!carousel || !configs)
        return;
    // The records live in the configuration store for the whole run.
    std::vector<const Configs::Ad*> ads;
    for (const auto& ad : configs->Ads())
        if (ad)
            ads.push_back(ad.get());
    carousel->InitBanner(ads);
}

void HomeUI::onBluetoothClick() {
    ComponentExtension::Deactive(btn_bluetooth.Get());
    LoadView(UIPath::BluetoothUI.branch, UIPath::BluetoothUI.name);
}

void HomeUI::onSet() {
    Trace::Line("connecting the bike through the partner host");
    WexoSDK::Connect();
}
