/*
 * Keeps a list of options and a selected index, and mirrors the selected option into the caption.
 * Show builds a blocker and a panel of rows on the root canvas; a row's click goes through
 * SetValue and then Hide, while a click on the blocker only hides. Both objects live outside the
 * drop-down's own subtree, so Hide has to remove them, also when the drop-down is disabled or
 * destroyed. The Ref to the panel doubles as the open or closed state.
 */
#include "platform/ui/Dropdown.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/HorizontalOrVerticalLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/ViewInstantiator.h"
#include "platform/ui/ViewTemplate.h"

namespace {

// Marks an open list with the drop-down it belongs to, for the rows' scripts.
class DropdownList final : public Component {
public:
    // OfItem climbs from a row to this component to get back to the drop-down, since the panel is
    // parented to the canvas and not to the drop-down.
    Ref<Dropdown> owner;
};

} // namespace

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
    for (const std::string& text : texts)
        choices.push_back({text, nullptr});
    // The index may point at an option that has just come into being: after the first options are
    // added to an empty list, index 0 shows its text without listeners running.
    RefreshShownValue();
}

void Dropdown::AddOptions(std::vector<OptionData> added) {
    for (OptionData& option : added)
        choices.push_back(std::move(option));
    RefreshShownValue();
}

void Dropdown::ClearOptions() {
    choices.clear();
    // Goes back to the first index without telling listeners; the refresh then empties the
    // caption.
    selected = 0;
    RefreshShownValue();
}

void Dropdown::SetValue(int index) { Set(index, true); }

void Dropdown::SetValueWithoutNotify(int index) { Set(index, false); }

void Dropdown::Set(int index, bool notify) {
    // With three options, 7 becomes 2 and -1 becomes 0. The empty case is split off because
    // std::clamp needs its upper bound not to be below the lower one, and size minus one would be
    // -1.
    int clamped = choices.empty() ? 0 : std::clamp(index, 0, static_cast<int>(choices.size()) - 1);
    if (clamped == selected) {
        RefreshShownValue();
        return;
    }
    selected = clamped;
    // The caption is brought up to date before listeners run, so they see the new value and its
    // text together.
    RefreshShownValue();
    if (notify)
        onValueChanged.Invoke(selected);
}

void Dropdown::RefreshShownValue() {
    // Null when there are no options; the caption text is then emptied and the picture switched
    // off.
    const OptionData* shown = selected >= 0 && static_cast<std::size_t>(selected) < choices.size()
                                  ? &choices[static_cast<std::size_t>(selected)]
                                  : nullptr;
    if (Text* caption = captionText.Get())
        caption->SetText(shown ? shown->text : std::string());
    if (Image* picture = captionImage.Get()) {
        picture->SetSprite(shown ? shown->image : nullptr);
        picture->SetEnabled(shown && shown->image);
    }
}

void Dropdown::Show() {
    if (IsExpanded() || !IsInteractable())
        return;
    Canvas* canvas = Canvas::RootCanvasOf(gameObject());
    if (!canvas)
        return;
    GameObject& surface = canvas->gameObject();
    RectTransform& canvasRect = RectTransform::Of(surface);

    // Made before the panel so that it lies behind the list and catches the touches that miss it.
    GameObject& shield = GameObject::Create(BLOCKER_NAME, surface);
    RectTransform::Of(shield).Init({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    // A touch needs a graphic to land on, and Graphic::Raycast does not look at the colour, so a
    // fully transparent image still does the job.
    shield.AddComponent<Image>().SetColor(Color::Clear());
    shield.AddComponent<Button>().onClick.AddListener([this] { Hide(); });
    RectTransform::Of(shield).Sync();
    blocker = Ref<GameObject>(&shield);

    // The list hangs below the drop-down, as wide as it, in the canvas's own space.
    RectTransform& own = RectTransform::Of(gameObject());
    // Corner 0 is the lower left, 1 the upper left and 3 the lower right. Going through world
    // space gives a width in canvas units, whatever scale lies between the canvas and the
    // drop-down.
    std::array<Vector3, 4> corners = own.GetWorldCorners();
    Vector3 lowerLeft = canvasRect.InverseTransformPoint(corners[0]);
    Vector3 lowerRight = canvasRect.InverseTransformPoint(corners[3]);
    float width = lowerRight.x - lowerLeft.x;
    float height = ITEM_HEIGHT * static_cast<float>(choices.size());
    GameObject& panel = GameObject::Create(LIST_NAME, surface);
    RectTransform& panelRect = RectTransform::Of(panel);
    // This height is provisional, as rows from a template may be taller or shorter than
    // ITEM_HEIGHT; the summed row heights replace it below. Four options start at 240, but
    // template rows of 80 end at 320.
    panelRect.Init({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 1}, {width, height}, {lowerLeft.x, lowerLeft.y});
    panel.AddComponent<Image>();
    panel.AddComponent<DropdownList>().owner = Ref<Dropdown>(this);
    if (itemTemplate) {
        VerticalLayoutGroup& column = panel.AddComponent<VerticalLayoutGroup>();
        // The column only places the rows; their sizes stay as set in the loop below.
        column.childControlWidth = false;
        column.childControlHeight = false;
        column.childForceExpandWidth = false;
        column.childForceExpandHeight = false;
    }
    float top = 0;
    for (std::size_t i = 0; i < choices.size(); ++i) {
        GameObject& item = MakeItem(panel, static_cast<int>(i));
        RectTransform& itemRect = RectTransform::Of(item);
        if (itemTemplate) {
            // Pinned at the top left as the column lays them out, each as tall as its template.
            const float itemHeight = itemRect.sizeDelta().y;
            // The height had to be read before this call, which overwrites the template's size.
            itemRect.Init({0, 1}, {0, 1}, {0, 1}, {width, itemHeight}, {0, -top});
            top += itemHeight;
        } else {
            // The anchors span the panel's width, so a width of 0 means as wide as the panel.
            // Plain rows sit at 0, -60, -120 and so on.
            itemRect.Init({0, 1}, {1, 1}, {0.5f, 1}, {0, ITEM_HEIGHT}, {0, -top});
            top += ITEM_HEIGHT;
        }
    }
    // Above the drop-down when the display has no room for the whole list below it.
    if (lowerLeft.y - top < canvasRect.rect().y) {
        // With the canvas bottom at -960, a drop-down bottom at -800 and 240 of rows, the list
        // would end at -1040, so it flips. Its pivot moves to the lower left and sits on the
        // drop-down's upper left corner, which makes it grow upwards.
        const Vector3 upperLeft = canvasRect.InverseTransformPoint(corners[1]);
        panelRect.Init({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {width, top}, {upperLeft.x, upperLeft.y});
    } else {
        panelRect.SetSizeDelta({width, top});
    }
    panelRect.Sync();
    list = Ref<GameObject>(&panel);
}

GameObject& Dropdown::MakeItem(GameObject& panel, int index) {
    const OptionData& option = choices[static_cast<std::size_t>(index)];
    GameObject* made = itemTemplate ? MakeItemFromTemplate(panel, index) : nullptr;
    if (!made) {
        made = &GameObject::Create("Item", panel);
        made->AddComponent<Image>();
        GameObject& label = GameObject::Create("Item Label", *made);
        RectTransform::Of(label).Init({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
        Text& text = label.AddComponent<Text>();
        text.SetText(option.text);
        // Touches pass through the label to the row's image.
        text.raycastTarget = false;
        text.alignment = TextAnchor::MiddleLeft;
    }
    // A row's number leads its name, as rows find their option by it.
    made->SetName(fmt::format("Item {}: {}", index, option.text));
    // A button that came with the template is reused, keeping its own listeners.
    Button* button = made->GetComponent<Button>();
    if (!button)
        button = &made->AddComponent<Button>();
    // The index is captured by value, as the loop that made the row has long ended when it is
    // tapped. Choosing the option already selected closes the list without running listeners.
    button->onClick.AddListener([this, index] {
        SetValue(index);
        Hide();
    });
    return *made;
}

GameObject* Dropdown::MakeItemFromTemplate(GameObject& panel, int index) {
    const OptionData& option = choices[static_cast<std::size_t>(index)];
    Result<GameObject*> made = ViewInstantiator::Instantiate(*itemTemplate, &panel);
    if (!made)
        return nullptr; // Logged there; a plain row stands in.
    GameObject& item = **made;
    // An empty path, a path that is not found or an object without the right component is skipped,
    // and the row keeps what the template put there.
    if (GameObject* label = itemText.empty() ? nullptr : item.FindChild(itemText))
        if (Text* text = label->GetComponent<Text>())
            text->SetText(option.text);
    if (GameObject* picture = itemImage.empty() ? nullptr : item.FindChild(itemImage))
        if (Image* image = picture->GetComponent<Image>()) {
            image->SetSprite(option.image);
            image->SetEnabled(option.image != nullptr);
        }
    return &item;
}

Dropdown* Dropdown::OfItem(const GameObject& item) {
    // Starts at the object itself, so the panel as well as anything inside a row finds the owner.
    for (const GameObject* at = &item; at; at = at->parent())
        if (const DropdownList* list = at->GetComponent<DropdownList>())
            return list->owner.Get();
    return nullptr;
}

void Dropdown::Hide() {
    if (GameObject* panel = list.Get())
        Object::Destroy(*panel);
    if (GameObject* shield = blocker.Get())
        Object::Destroy(*shield);
    // Dropping the Refs makes IsExpanded false at once. Calling Hide on a closed list does
    // nothing.
    list.Reset();
    blocker.Reset();
}

void Dropdown::OnPointerClick(PointerEventData&) {
    if (IsInteractable())
        Show();
}

void Dropdown::OnDisable() {
    Selectable::OnDisable();
    Hide();
}

void Dropdown::OnDestroy() { Hide(); }
