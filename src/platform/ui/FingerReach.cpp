/*
 * Acts on UI objects by sending pointer events through EventSystem at their centre on the display.
 * Reach does the checking and gives the point, or an error that says what stood in the way. Tap
 * builds on it, and Type and Choose build on Tap, then go on from what the tap left behind: a
 * focused field or an open list. Drag finds its own point with fewer checks, since its target need
 * not answer taps.
 */
#include "platform/ui/FingerReach.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/ui/Canvas.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScreenSpace.h"
#include "platform/ui/Selectable.h"

namespace {

Camera* EventCameraOf(GameObject& object) {
    Canvas* canvas = Canvas::RootCanvasOf(object);
    return canvas ? canvas->EventCamera() : nullptr;
}

std::string Describe(GameObject& root, std::string_view path) {
    return fmt::format("\"{}\" under \"{}\"", path, root.Path());
}

Error Refused(GameObject& root, std::string_view path, std::string_view why) {
    return Error::Failed(fmt::format("{} {}", Describe(root, path), why));
}

} // namespace

namespace FingerReach {

bool HasStarted(GameObject& root, GameObject& target) {
    // The root itself is included before the walk stops. Disabled components are passed over, so
    // they do not hold up the answer.
    for (GameObject* at = &target; at; at = at == &root ? nullptr : at->parent())
        for (const auto& component : at->Components())
            if (component && component->enabled() && !component->HasStarted())
                return false;
    return true;
}

GameObject* Find(GameObject& root, std::string_view path) {
    if (path.empty() || path == ".")
        return &root;
    return root.FindChild(path);
}

Result<Vector2> Reach(GameObject& root, std::string_view path) {
    GameObject* target = Find(root, path);
    if (!target)
        return Error::NotFound("no object " + Describe(root, path));
    if (!target->activeInHierarchy())
        return Refused(root, path, "is hidden");
    if (target->IsDestroying())
        return Refused(root, path, "is closing");
    // Tested before the raycast, so the refusal names the disabled widget rather than what a touch
    // there would hit.
    if (Selectable* widget = target->GetComponent<Selectable>(); widget && !widget->IsInteractable())
        return Refused(root, path, "is not interactable");
    RectTransform* rect = target->GetComponent<RectTransform>();
    if (!rect)
        return Refused(root, path, "is no UI object");
    const Vector2 point = ScreenSpace::RectCenterOnScreen(*rect, EventCameraOf(*target));
    // A point right on the edge still counts as on the display.
    if (point.x < 0 || point.y < 0 || point.x > static_cast<float>(Screen::width()) ||
        point.y > static_cast<float>(Screen::height()))
        return Refused(root, path, fmt::format("lies off the display at ({}, {})", point.x, point.y));
    Graphic* top = EventSystem::Raycast(point);
    if (!top)
        return Error::Failed("a touch at " + Describe(root, path) + " lands on nothing");
    GameObject* wanted = nullptr;
    GameObject* landed = nullptr;
    // Both searches climb to the nearest click handler, and those owners are compared. For a path
    // to a label inside a button, both give the button, so the label can be tapped; a panel drawn
    // above gives another owner or none, and the tap is refused.
    EventSystem::FindHandler<IPointerClickHandler>(target, &wanted);
    EventSystem::FindHandler<IPointerClickHandler>(&top->gameObject(), &landed);
    if (!wanted)
        return Refused(root, path, "does not answer taps");
    if (landed != wanted)
        return Refused(root, path, "is covered by \"" + top->gameObject().Path() + "\"");
    return point;
}

Result<void> Tap(GameObject& root, std::string_view path) {
    Result<Vector2> point = Reach(root, path);
    if (!point)
        return point.error();
    EventSystem::Click(*point);
    return Ok{};
}

Result<void> Type(GameObject& root, std::string_view path, const std::string& text) {
    // A refused tap ends it here, before any text is entered.
    if (Result<void> tapped = Tap(root, path); !tapped)
        return tapped.error();
    InputField* field = Find(root, path)->GetComponent<InputField>();
    if (!field)
        return Refused(root, path, "is no input field");
    // The tap is what focuses the field; text is not forced into one that did not react to it.
    if (!field->isFocused())
        return Refused(root, path, "did not take the focus");
    field->InsertText(text);
    field->DeactivateInputField();
    return Ok{};
}

Result<void> Drag(GameObject& root, std::string_view path, Vector2 delta, int steps) {
    GameObject* target = Find(root, path);
    if (!target || !target->activeInHierarchy())
        return Error::NotFound("no shown object " + Describe(root, path));
    RectTransform* rect = target->GetComponent<RectTransform>();
    if (!rect)
        return Refused(root, path, "is no UI object");
    const Vector2 start = ScreenSpace::RectCenterOnScreen(*rect, EventCameraOf(*target));
    // The press lands on whatever is top-most at that point, which may be something other than the
    // target.
    EventSystem::PointerDown(start);
    // Zero or negative steps count as one. A delta of (100, 0) in 5 steps moves to 20, 40, 60, 80
    // and 100 from the start, and the first move already passes the drag threshold. The last one
    // ends where the release happens, so the release adds no further move.
    const int count = std::max(1, steps);
    for (int i = 1; i <= count; ++i)
        EventSystem::PointerMove(start + delta * (static_cast<float>(i) / static_cast<float>(count)));
    EventSystem::PointerUp(start + delta);
    return Ok{};
}

Result<void> Choose(GameObject& root, std::string_view path, int index) {
    GameObject* target = Find(root, path);
    Dropdown* dropdown = target ? target->GetComponent<Dropdown>() : nullptr;
    if (target && !dropdown)
        return Refused(root, path, "is no drop-down");
    // Checked before the tap, so a bad index does not leave the list open.
    if (dropdown && (index < 0 || index >= static_cast<int>(dropdown->options().size())))
        return Refused(root, path, fmt::format("has no option {} of {}", index, dropdown->options().size()));
    // A missing target is also caught here, as Reach reports it as not found; below this the
    // drop-down is not null.
    if (Result<void> opened = Tap(root, path); !opened)
        return opened.error();
    // The click is handled within Tap, so the list can be looked up right away.
    GameObject* list = dropdown->List();
    if (!list)
        return Refused(root, path, "did not open its list");
    std::vector<GameObject*> items = list->Children();
    // Matches the names Dropdown::MakeItem gives its rows. The colon keeps index 1 from matching
    // "Item 10:".
    const std::string prefix = fmt::format("Item {}:", index);
    for (GameObject* item : items)
        if (item->name().starts_with(prefix))
            return Tap(*item, ".");
    return Refused(root, path, fmt::format("shows no option {}", index));
}

} // namespace FingerReach
