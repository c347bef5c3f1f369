#include "platform/ui/Dropdown.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
    for (const std::string& text : texts)
        choices.push_back({text, nullptr});
    RefreshShownValue();
}

void Dropdown::AddOptions(std::vector<OptionData> added) {
    for (OptionData& option : added)
        choices.push_back(std::move(option));
    RefreshShownValue();
}

void Dropdown::ClearOptions() {
    choices.clear();
    selected = 0;
    RefreshShownValue();
}

void Dropdown::SetValue(int index) { Set(index, true); }

void Dropdown::SetValueWithoutNotify(int index) { Set(index, false); }

void Dropdown::Set(int index, bool notify) {
    int clamped = choices.empty() ? 0 : std::clamp(index, 0, static_cast<int>(choices.size()) - 1);
    if (clamped == selected) {
        RefreshShownValue();
        return;
    }
    selected = clamped;
    RefreshShownValue();
    if (notify)
        onValueChanged.Invoke(selected);
}

void Dropdown::RefreshShownValue() {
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

    GameObject& shield = GameObject::Create(BLOCKER_NAME, surface);
    RectTransform::Of(shield).Init({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    shield.AddComponent<Image>().SetColor(Color::Clear());
    shield.AddComponent<Button>().onClick.AddListener([this] { Hide(); });
    RectTransform::Of(shield).Sync();
    blocker = Ref<GameObject>(&shield);

    // The list hangs below the drop-down, as wide as it, in the canvas's own space.
    RectTransform& own = RectTransform::Of(gameObject());
    std::array<Vector3, 4> corners = own.GetWorldCorners();
    Vector3 lowerLeft = canvasRect.InverseTransformPoint(corners[0]);
    Vector3 lowerRight = canvasRect.InverseTransformPoint(corners[3]);
    float width = lowerRight.x - lowerLeft.x;
    float height = ITEM_HEIGHT * static_cast<float>(choices.size());
    GameObject& panel = GameObject::Create(LIST_NAME, surface);
    RectTransform& panelRect = RectTransform::Of(panel);
    panelRect.Init({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 1}, {width, height}, {lowerLeft.x, lowerLeft.y});
    panel.AddComponent<Image>();
    for (std::size_t i = 0; i < choices.size(); ++i) {
        GameObject& item = GameObject::Create(fmt::format("Item {}: {}", i, choices[i].text), panel);
        RectTransform::Of(item).Init({0, 1}, {1, 1}, {0.5f, 1}, {0, ITEM_HEIGHT},
                                     {0, -ITEM_HEIGHT * static_cast<float>(i)});
        item.AddComponent<Image>();
        int index = static_cast<int>(i);
        item.AddComponent<Button>().onClick.AddListener([this, index] {
            SetValue(index);
            Hide();
        });
        GameObject& label = GameObject::Create("Item Label", item);
        RectTransform::Of(label).Init({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
        Text& text = label.AddComponent<Text>();
        text.SetText(choices[i].text);
        text.raycastTarget = false;
        text.alignment = TextAnchor::MiddleLeft;
    }
    panelRect.Sync();
    list = Ref<GameObject>(&panel);
}

void Dropdown::Hide() {
    if (GameObject* panel = list.Get())
        Object::Destroy(*panel);
    if (GameObject* shield = blocker.Get())
        Object::Destroy(*shield);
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
