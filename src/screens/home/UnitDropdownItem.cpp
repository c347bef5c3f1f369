/*
 * Adjusts one row of a dropdown list when the row starts: it is fitted to the list's width, hidden
 * if it is the chosen entry, and restyled if it stands for no coach. The row learns its index from
 * the digits in its object name. The order in Start counts, as hideIfChosen measures the row's
 * height before styleNoCoach changes it.
 */
#include "screens/home/UnitDropdownItem.h"

#include <cctype>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/ViewBinder.h"
#include "screens/home/CoachChoice.h"

void UnitDropdownItem::BindFields(ViewBinder& binder) {
    binder.Bind("ItemBg", ItemBg);
    binder.Value("itemSpr", itemSpr);
    binder.Value("bgSpr", bgSpr);
    binder.Bind("ima_head", ima_head);
    binder.Bind("headBg", headBg);
    binder.Bind("txt_name", txt_name);
}

// "Item 12: A" gives 12, and a name without digits gives -1. Reading stops after nine digits, so
// the largest result, 999999999, fits an int and std::stoi cannot overflow.
int UnitDropdownItem::IndexOf(const GameObject& row) {
    const std::string& name = row.name();
    std::size_t first = 0;
    while (first < name.size() && !std::isdigit(static_cast<unsigned char>(name[first])))
        ++first;
    std::size_t last = first;
    while (last < name.size() && std::isdigit(static_cast<unsigned char>(name[last])) && last - first < 9)
        ++last;
    return last == first ? -1 : std::stoi(name.substr(first, last - first));
}

void UnitDropdownItem::Start() {
    // A dropdown set beforehand is kept; otherwise it is looked up from the row.
    if (!CurrentPilot)
        CurrentPilot = Ref<Dropdown>(Dropdown::OfItem(gameObject()));
    fitWidth();
    hideIfChosen();
    styleNoCoach();
}

void UnitDropdownItem::fitWidth() {
    LayoutElement* element = gameObject().GetComponent<LayoutElement>();
    GameObject* parent = gameObject().parent();
    if (!element || !parent)
        return;
    element->preferredWidth = RectTransform::Of(*parent).rect().width - SIDE_MARGIN;
    RectTransform::Of(gameObject()).SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, element->preferredWidth);
}

void UnitDropdownItem::hideIfChosen() {
    const Dropdown* dropdown = CurrentPilot.Get();
    GameObject* list = gameObject().parent();
    if (!dropdown || !list || IndexOf(gameObject()) != dropdown->value())
        return;
    gameObject().SetActive(false);
    // The list's column leaves the hidden row out; the list loses its room.
    RectTransform& listRect = RectTransform::Of(*list);
    const Vector2 size = listRect.sizeDelta();
    // A list height of 300 and a row of 60 leave 240, plus NO_CHOICE_EXTRA when the first entry is
    // the chosen one.
    float height = size.y - RectTransform::Of(gameObject()).rect().height;
    if (dropdown->value() == 0)
        height += NO_CHOICE_EXTRA;
    listRect.SetSizeDelta({size.x, height});
}

void UnitDropdownItem::styleNoCoach() {
    Text* name = txt_name.Get();
    // The row is recognised by its displayed text, not its index, so the text must be set before
    // Start runs.
    if (!name || name->text() != CoachChoice::NO_COACH)
        return;
    RectTransform& row = RectTransform::Of(gameObject());
    row.SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, NO_COACH_HEIGHT);
    if (Image* background = ItemBg.Get())
        background->SetSprite(itemSpr);
    if (Image* head = ima_head.Get()) {
        head->SetSprite(bgSpr);
        // Comes after SetSprite, since the native size is that of the sprite now set.
        head->SetNativeSize();
        head->SetEnabled(true);
        RectTransform::Of(head->gameObject()).SetAnchoredPosition({180, 0});
    }
    if (GameObject* frame = headBg.Get())
        frame->SetActive(false);
    name->fontSize = NO_COACH_FONT_SIZE;
    name->resizeTextMaxSize = NO_COACH_FONT_SIZE;
    name->SetColor(Color::Black());
    RectTransform::Of(name->gameObject()).SetAnchoredPosition({80, 0});
}
