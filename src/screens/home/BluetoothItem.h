#pragma once

#include <optional>
#include <string>

#include "devices/DeviceData.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "ui/ItemObject.h"

class Button;
class IDataSet;
class Text;

// One row of the pairing list: the device's name, a connect button and the linked and linking
// marks, following the connection status of its device. Made by the list from its row template.
class BluetoothItem final : public ItemObject {
public:
    static inline Event<const DeviceData&> onSelected;

    Ref<Button> btn_connect;
    Ref<Text> txt_name;
    Ref<GameObject> go_link;
    Ref<GameObject> go_linking;
    // The list's source; only valid while the list that made the row lives.
    Ref<IDataSet> dataSet;
    int virtualIndex = 0;
    bool loop = false;

    void UpdateItemInfo(int actualIndex, int virtualIndex, bool loop, IDataSet* dataSet) override;
    void onItemClick();
    void BindFields(ViewBinder& binder) override;

protected:
    void Start() override;
    void OnDestroy() override;

private:
    std::optional<DeviceData> Device() const;
    std::string ShownStatus(const DeviceData& device) const;
    void onConnectStatus(const std::string& name, const std::string& mac, const std::string& status);
    void UpdateUI();

    SubscriptionSet subscriptions;
    // The device this row asked to connect, shown as connecting until its library answers:
    // the libraries report only the outcome, and a row that still looked free invited a second tap.
    std::optional<DeviceData> asked;
};
