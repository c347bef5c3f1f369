/*
 * Runs a screen with two tabs over one grid, while the slot on show, the item lists and the suits
 * live in EquipmentUIData. Tabs are drawn here at once, but a sex change is only requested from
 * the view model, and its outcome comes back over the message bus, where HandleMessage redraws the
 * grid, the sex button or the red dots. Start fills the view model's suits before it picks the
 * clothing tab. OnDestroy sets the slot back to Null, which the next Start needs in order to pick
 * a tab afresh.
 */
#include "screens/home/EquipmentUI.h"

#include <algorithm>

#include "base/Message.h"
#include "base/MessageManager.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ViewBinder.h"
#include "screens/home/EquipmentUIData.h"
#include "screens/home/NumberedFields.h"
#include "server/EquipData.h"
#include "ui/ComponentExtension.h"
#include "ui/MyVerticalScroll.h"
#include "ui/UITool.h"

namespace {

// Start adds and OnDestroy removes exactly these keys; a key added here also needs a branch in
// HandleMessage.
constexpr const char* KEYS[] = {Message::GENDER_CHANGE, Message::EQUIPMENT_CHANGE, Message::EQUIPMENTCHANGE_TEMP_BIKE,
                                Message::EQUIPMENTCHANGE_TEMP_CHARACTER};
constexpr float SQUARE_LEFT_X = 10;
constexpr float SQUARE_RIGHT_X = 111;
constexpr Vector2 SQUARE_GRID_POSITION{-528, -51};

// Takes the base type so that images and texts share it; a null graphic is skipped.
void Paint(Graphic* graphic, Color color) {
    if (graphic)
        graphic->SetColor(color);
}

} // namespace

void EquipmentUI::BindFields(ViewBinder& binder) {
    InnerUITemplate::BindFields(binder);
    binder.Bind("img_redDotMaleCloth", img_redDotMaleCloth);
    binder.Bind("img_redDotFemaleCloth", img_redDotFemaleCloth);
    binder.Bind("btn_cloth", btn_cloth);
    binder.Bind("btn_bike", btn_bike);
    binder.Bind("clothDot", clothDot);
    binder.Bind("bikeDot", bikeDot);
    binder.Bind("Ima_cloth", Ima_cloth);
    binder.Bind("txt_cloth", txt_cloth);
    binder.Bind("Ima_bike", Ima_bike);
    binder.Bind("txt_bike", txt_bike);
    binder.Bind("mvs_equipmentList", mvs_equipmentList);
    BindNumbered(binder, "Tgl_ClothTog", Tgl_ClothTog);
    BindNumbered(binder, "Tgl_ClothIma", Tgl_ClothIma);
    binder.Bind("btn_man", btn_man);
    binder.Bind("btn_woman", btn_woman);
    binder.Bind("leftUISize", leftUISize);
    binder.Bind("rightUISize", rightUISize);
    binder.Value("highLight", highLight);
    binder.Value("normal", normal);
    binder.Value("tabPressed", tabPressed);
    binder.Value("tabDisabled", tabDisabled);
}

void EquipmentUI::Start() {
    InnerUITemplate::Start();
    EquipmentUIData* equipment = EquipmentUIData::Instance();
    // Both suits start from the saved ids, which drops whatever was tried on during an earlier
    // visit. Without a record the view model keeps the suits it has.
    if (const EquipData* record = EquipmentUIData::Record(); record && equipment)
        equipment->Init(record->ClothID(), record->BikeID());
    fitSquareDisplay();
    UITool::AddButtonClickLisitener(btn_bike.Get(), [this] { onBike(); });
    UITool::AddButtonClickLisitener(btn_cloth.Get(), [this] { onCloth(); });
    UITool::AddButtonClickLisitener(btn_man.Get(), [this] { onMale(); });
    UITool::AddButtonClickLisitener(btn_woman.Get(), [this] { onFemale(); });
    // Works because the slot is Null at this point: with Cloth still set, onCloth would return
    // early and the grid would get no item count. It follows Init so that selectedItem comes from
    // the fresh suit.
    onCloth();
    MessageManager* bus = MessageManager::Instance();
    if (bus)
        bus->SendMessage(Message::OPENEQUIPMENTUI);
    // The listener ignores the new value and repaints every picture from the toggles' own state,
    // so a toggle that went off is covered too.
    for (const Ref<Toggle>& toggle : Tgl_ClothTog)
        if (Toggle* live = toggle.Get())
            live->onValueChanged.AddListener([this](bool) { onSetImageColor(); });
    showSexButton();
    HasNewDotAction();
    if (bus) {
        for (const char* key : KEYS)
            bus->AddMessageHandler(key, *this);
        // Remembered so that OnDestroy removes handlers only when they were added; the bus may be
        // absent at one end and present at the other.
        isSubscribed = true;
    }
}

void EquipmentUI::OnDestroy() {
    InnerUITemplate::OnDestroy();
    if (MessageManager* bus = MessageManager::Instance()) {
        if (isSubscribed)
            for (const char* key : KEYS)
                bus->RemoveMessageHandler(key, *this);
        // The home figure answers by dressing from the record again, which ends unsaved try-ons,
        // and by moving back to its first pose.
        bus->SendMessage(Message::CLOSEEQUIPMENTUI);
    }
    if (EquipmentUIData* equipment = EquipmentUIData::Instance())
        equipment->SetTag_suit(EquipmentUIData::Suit::Null);
}

// Moves the side panels and shrinks the grid on screens closer to square. Height over width
// decides: 1920 by 1080 gives 0.5625 and leaves the layout alone, 2048 by 1536 gives 0.75, above
// 0.65, and changes it. The floor of 1 on the width keeps a zero out of the division.
void EquipmentUI::fitSquareDisplay() {
    const float ratio = static_cast<float>(Screen::height()) / static_cast<float>(std::max(1, Screen::width()));
    if (ratio <= SQUARE_RATIO)
        return;
    if (RectTransform* left = leftUISize.Get())
        left->SetAnchoredPosition({SQUARE_LEFT_X, left->anchoredPosition().y});
    if (RectTransform* right = rightUISize.Get())
        right->SetAnchoredPosition({SQUARE_RIGHT_X, right->anchoredPosition().y});
    if (MyVerticalScroll* grid = mvs_equipmentList.Get()) {
        grid->gameObject().transform.localScale = {SQUARE_GRID_SCALE, SQUARE_GRID_SCALE, 1};
        RectTransform::Of(grid->gameObject()).SetAnchoredPosition(SQUARE_GRID_POSITION);
    }
}

// Backgrounds take their colours from the template, icons and labels from fixed values. The
// selected look differs by tab: clothing uses SELECTED_TAB_COLOR, the bike plain black.
void EquipmentUI::showTabs(bool isCloth) {
    Paint(btn_cloth ? btn_cloth->gameObject().GetComponent<Image>() : nullptr, isCloth ? tabPressed : tabDisabled);
    Paint(btn_bike ? btn_bike->gameObject().GetComponent<Image>() : nullptr, isCloth ? tabDisabled : tabPressed);
    const Color clothColor = isCloth ? SELECTED_TAB_COLOR : Color::White();
    const Color bikeColor = isCloth ? Color::White() : Color::Black();
    Paint(Ima_cloth.Get(), clothColor);
    Paint(txt_cloth.Get(), clothColor);
    Paint(Ima_bike.Get(), bikeColor);
    Paint(txt_bike.Get(), bikeColor);
}

// A tap on the tab already shown does nothing; a forced redraw has to call selectTab.
void EquipmentUI::onCloth() {
    const EquipmentUIData* equipment = EquipmentUIData::Instance();
    if (equipment && equipment->Tag_suit() != EquipmentUIData::Suit::Cloth)
        selectTab(EquipmentUIData::Suit::Cloth);
}

void EquipmentUI::onBike() {
    const EquipmentUIData* equipment = EquipmentUIData::Instance();
    if (equipment && equipment->Tag_suit() != EquipmentUIData::Suit::Bike)
        selectTab(EquipmentUIData::Suit::Bike);
}

// Does its work even when suit is already on show, which the sex change relies on. The slot is set
// before the list is counted because ShownConfigs chooses the list by it.
void EquipmentUI::selectTab(EquipmentUIData::Suit suit) {
    EquipmentUIData* equipment = EquipmentUIData::Instance();
    if (!equipment)
        return;
    showTabs(suit == EquipmentUIData::Suit::Cloth);
    equipment->SetTag_suit(suit);
    // Counts the configurations found, not the ids: with 12 ids of which the store knows 11, the
    // grid gets 11 cells.
    if (MyVerticalScroll* grid = mvs_equipmentList.Get()) // places the cells and has each of them drawn
        grid->SetItemCount(static_cast<int>(equipment->ShownConfigs().size()));
}

// The sex button shows the current sex; a tap switches to the other one.
void EquipmentUI::onMale() {
    // Only starts the save. The button and the list change when GENDER_CHANGE arrives, so a
    // refused save leaves the screen as it is.
    if (EquipmentUIData* equipment = EquipmentUIData::Instance())
        equipment->SetFemaleModel();
}

void EquipmentUI::onFemale() {
    if (EquipmentUIData* equipment = EquipmentUIData::Instance())
        equipment->SetMaleModel();
}

void EquipmentUI::onSetImageColor() {
    // Picture i belongs to toggle i, so both lists must keep the same order; the loop ends with
    // the shorter one. A toggle that is gone counts as off.
    for (std::size_t i = 0; i < Tgl_ClothIma.size() && i < Tgl_ClothTog.size(); ++i) {
        const Toggle* toggle = Tgl_ClothTog[i].Get();
        Paint(Tgl_ClothIma[i].Get(), toggle && toggle->isOn() ? highLight : normal);
    }
}

void EquipmentUI::showSexButton() {
    const EquipmentUIData* equipment = EquipmentUIData::Instance();
    const bool isMale = !equipment || equipment->IsMale();
    ComponentExtension::SetActive(btn_man.Get(), isMale);
    ComponentExtension::SetActive(btn_woman.Get(), !isMale);
}

// Without a record every dot is hidden. The two sex dots each look at their own sex, while the
// clothing tab's dot depends on the sex on show and so must be set again after a sex change.
void EquipmentUI::HasNewDotAction() {
    const EquipData* record = EquipmentUIData::Record();
    const EquipmentUIData* equipment = EquipmentUIData::Instance();
    const bool isMale = !equipment || equipment->IsMale();
    ComponentExtension::SetActive(img_redDotMaleCloth.Get(), record && record->HasNewMaleCloth());
    ComponentExtension::SetActive(img_redDotFemaleCloth.Get(), record && record->HasNewFemaleCloth());
    ComponentExtension::SetActive(clothDot.Get(), record && record->HasNewCloth(isMale));
    ComponentExtension::SetActive(bikeDot.Get(), record && equipment && record->HasNewBike(equipment->bikes));
}

void EquipmentUI::HandleMessage(const std::string& message, const std::any&) {
    if (message == Message::GENDER_CHANGE) {
        // Also when the clothing tab was shown: its list is now the other sex's.
        selectTab(EquipmentUIData::Suit::Cloth);
        // The view model has run Init with the new suit and set isMale before it sends this
        // message.
        showSexButton();
        HasNewDotAction();
    } else if (message == Message::EQUIPMENT_CHANGE) {
        // The saved suit is refreshed before this message goes out and the list keeps its length,
        // so redrawing the cells is enough.
        if (MyVerticalScroll* grid = mvs_equipmentList.Get())
            grid->RefreshAllItem();
    } else if (message == Message::EQUIPMENTCHANGE_TEMP_BIKE || message == Message::EQUIPMENTCHANGE_TEMP_CHARACTER) {
        // View calls Visit on the record before either message is sent, so the dots are read after
        // the visit.
        HasNewDotAction();
    }
}
