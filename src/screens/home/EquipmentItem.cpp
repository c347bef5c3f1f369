/*
 * Shows one piece of equipment in a scrolling list and passes taps to the equipment store.
 * UpdateDisplay resolves the row's index to a configuration and remembers its mark in e. Message
 * handling and clicks then look the item up again by that mark instead of by index. Change
 * messages refresh just the selection frame and the new-item dot; the rest waits for the next full
 * update.
 */
#include "screens/home/EquipmentItem.h"

#include <algorithm>

#include "base/Message.h"
#include "base/MessageManager.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/ViewBinder.h"
#include "screens/home/EquipmentUIData.h"
#include "screens/home/NumberedFields.h"
#include "server/ConfigManager.h"
#include "server/EquipConfig.h"
#include "server/EquipData.h"
#include "ui/ComponentExtension.h"
#include "ui/UITool.h"

namespace {

// Start and OnDestroy both loop over this list, which keeps adding and removing handlers matched.
// HandleMessage names the same two messages itself, so a further key has to be added there too.
constexpr const char* KEYS[] = {Message::EQUIPMENTCHANGE_TEMP_BIKE, Message::EQUIPMENTCHANGE_TEMP_CHARACTER};

Configs::EquipConfig* Config(const std::string& id) {
    ConfigManager* store = ConfigManager::Instance();
    // An empty id gives null without asking the store, so a row that has shown nothing yet is
    // ignored by the callers.
    return store && !id.empty() ? store->getEquipConfig(id) : nullptr;
}

} // namespace

void EquipmentItem::BindFields(ViewBinder& binder) {
    binder.Bind("btn_item", btn_item);
    binder.Bind("img_icon", img_icon);
    binder.Bind("img_selected", img_selected);
    binder.Bind("img_mask", img_mask);
    binder.Bind("txt_name", txt_name);
    BindNumbered(binder, "stars", stars);
    binder.Bind("tip_using", tip_using);
    binder.Bind("itemDot", itemDot);
}

void EquipmentItem::Start() {
    if (MessageManager* bus = MessageManager::Instance()) {
        for (const char* key : KEYS)
            bus->AddMessageHandler(key, *this);
        // Remembered so that OnDestroy removes handlers only if Start really added them.
        isSubscribed = true;
    }
    UITool::AddButtonClickLisitener(btn_item.Get(), [this] { onClick(); });
}

void EquipmentItem::OnDestroy() {
    if (MessageManager* bus = MessageManager::Instance(); bus && isSubscribed)
        for (const char* key : KEYS)
            bus->RemoveMessageHandler(key, *this);
}

void EquipmentItem::UpdateDisplay() {
    ScrollItem::UpdateDisplay();
    const EquipmentUIData* equipment = EquipmentUIData::Instance();
    if (!equipment)
        return;
    const std::vector<Configs::EquipConfig*> shown = equipment->ShownConfigs();
    // The index can lie outside the shown list. The row then keeps its previous look and its
    // previous mark in e.
    if (Index() < 0 || static_cast<std::size_t>(Index()) >= shown.size())
        return;
    const Configs::EquipConfig& item = *shown[static_cast<std::size_t>(Index())];
    e = item.mark;
    if (Image* icon = img_icon.Get())
        icon->SetSprite(item.Sprite());
    const EquipData* record = EquipmentUIData::Record();
    const std::vector<std::string>* owned = record ? &record->Equipments() : nullptr;
    // Ownership is looked up by mark in the player's record. Without a record, everything counts
    // as not owned: the button is disabled and the mask is shown.
    const bool isOwned = owned && std::find(owned->begin(), owned->end(), item.mark) != owned->end();
    if (Button* button = btn_item.Get())
        button->SetInteractable(isOwned);
    ComponentExtension::SetActive(img_mask.Get(), !isOwned);
    ComponentExtension::SetActive(img_selected.Get(), equipment->Viewing(item));
    ComponentExtension::SetActive(tip_using.Get(), equipment->Using(item));
    if (Text* name = txt_name.Get())
        name->SetText(item.Name());
    for (std::size_t i = 0; i < stars.size(); ++i)
        ComponentExtension::SetActive(stars[i].Get(), static_cast<std::int32_t>(i) == item.Star() - 1);
    ComponentExtension::SetActive(itemDot.Get(), record && record->IsNew(item.mark));
}

void EquipmentItem::HandleMessage(const std::string& message, const std::any&) {
    if (message != Message::EQUIPMENTCHANGE_TEMP_BIKE && message != Message::EQUIPMENTCHANGE_TEMP_CHARACTER)
        return;
    const EquipmentUIData* equipment = EquipmentUIData::Instance();
    const Configs::EquipConfig* item = Config(e);
    if (!equipment || !item)
        return;
    // A change of the viewed item affects two rows, the one losing the frame and the one gaining
    // it, so each row checks its own item against the store.
    ComponentExtension::SetActive(img_selected.Get(), equipment->Viewing(*item));
    const EquipData* record = EquipmentUIData::Record();
    ComponentExtension::SetActive(itemDot.Get(), record && record->IsNew(e));
}

void EquipmentItem::onClick() {
    EquipmentUIData* equipment = EquipmentUIData::Instance();
    // The tap passes on the configuration found through e, so it acts on the item last drawn in
    // this row.
    if (const Configs::EquipConfig* item = Config(e); equipment && item)
        equipment->OnItemClick(*item);
}
