#include "support/UiHarness.h"

#include <algorithm>

#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScreenSpace.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace {

Camera* EventCameraOf(GameObject& object) {
    Canvas* canvas = Canvas::RootCanvasOf(object);
    return canvas ? canvas->EventCamera() : nullptr;
}

std::string Describe(GameObject& root, std::string_view path) {
    return "\"" + std::string(path) + "\" under \"" + root.Path() + "\"";
}

testing::AssertionResult Reachable(GameObject& root, std::string_view path, Vector2& point) {
    GameObject* target = UiHarness::Find(root, path);
    if (!target)
        return testing::AssertionFailure() << "no object " << Describe(root, path);
    if (!target->activeInHierarchy())
        return testing::AssertionFailure() << Describe(root, path) << " is hidden";
    if (target->IsDestroying())
        return testing::AssertionFailure() << Describe(root, path) << " is closing";
    if (Selectable* widget = target->GetComponent<Selectable>(); widget && !widget->IsInteractable())
        return testing::AssertionFailure() << Describe(root, path) << " is not interactable";
    RectTransform* rect = target->GetComponent<RectTransform>();
    if (!rect)
        return testing::AssertionFailure() << Describe(root, path) << " is no UI object";
    point = ScreenSpace::RectCenterOnScreen(*rect, EventCameraOf(*target));
    if (point.x < 0 || point.y < 0 || point.x > static_cast<float>(Screen::width()) ||
        point.y > static_cast<float>(Screen::height()))
        return testing::AssertionFailure()
               << Describe(root, path) << " lies off the display at (" << point.x << ", " << point.y << ")";
    Graphic* top = EventSystem::Raycast(point);
    if (!top)
        return testing::AssertionFailure() << "a touch at " << Describe(root, path) << " lands on nothing";
    GameObject* wanted = nullptr;
    GameObject* landed = nullptr;
    EventSystem::FindHandler<IPointerClickHandler>(target, &wanted);
    EventSystem::FindHandler<IPointerClickHandler>(&top->gameObject(), &landed);
    if (!wanted)
        return testing::AssertionFailure() << Describe(root, path) << " does not answer taps";
    if (landed != wanted)
        return testing::AssertionFailure()
               << Describe(root, path) << " is covered by \"" << top->gameObject().Path() << "\"";
    return testing::AssertionSuccess();
}

} // namespace

namespace UiHarness {

GameObject* Find(GameObject& root, std::string_view path) {
    if (path.empty() || path == ".")
        return &root;
    return root.FindChild(path);
}

testing::AssertionResult CanTap(GameObject& root, std::string_view path) {
    Vector2 point;
    return Reachable(root, path, point);
}

testing::AssertionResult Tap(GameObject& root, std::string_view path) {
    Vector2 point;
    testing::AssertionResult reachable = Reachable(root, path, point);
    if (!reachable)
        return reachable;
    EventSystem::Click(point);
    return testing::AssertionSuccess();
}

testing::AssertionResult Type(GameObject& root, std::string_view path, const std::string& text) {
    testing::AssertionResult tapped = Tap(root, path);
    if (!tapped)
        return tapped;
    InputField* field = Find(root, path)->GetComponent<InputField>();
    if (!field)
        return testing::AssertionFailure() << Describe(root, path) << " is no input field";
    if (!field->isFocused())
        return testing::AssertionFailure() << Describe(root, path) << " did not take the focus";
    field->InsertText(text);
    field->DeactivateInputField();
    return testing::AssertionSuccess();
}

testing::AssertionResult Drag(GameObject& root, std::string_view path, Vector2 delta, int steps) {
    GameObject* target = Find(root, path);
    if (!target || !target->activeInHierarchy())
        return testing::AssertionFailure() << "no shown object " << Describe(root, path);
    RectTransform* rect = target->GetComponent<RectTransform>();
    if (!rect)
        return testing::AssertionFailure() << Describe(root, path) << " is no UI object";
    Vector2 start = ScreenSpace::RectCenterOnScreen(*rect, EventCameraOf(*target));
    EventSystem::PointerDown(start);
    int count = std::max(1, steps);
    for (int i = 1; i <= count; ++i)
        EventSystem::PointerMove(start + delta * (static_cast<float>(i) / static_cast<float>(count)));
    EventSystem::PointerUp(start + delta);
    return testing::AssertionSuccess();
}

std::string TextOf(GameObject& root, std::string_view path) {
    GameObject* target = Find(root, path);
    if (!target)
        return {};
    Text* text = target->GetComponent<Text>();
    if (!text)
        text = target->GetComponentInChildren<Text>(true);
    return text ? text->PlainText() : std::string();
}

Color ColorOf(GameObject& root, std::string_view path) {
    GameObject* target = Find(root, path);
    Graphic* graphic = target ? target->GetComponent<Graphic>() : nullptr;
    return graphic ? graphic->EffectiveColor() : Color::Clear();
}

std::string SpriteOf(GameObject& root, std::string_view path) {
    GameObject* target = Find(root, path);
    Image* image = target ? target->GetComponent<Image>() : nullptr;
    return image && image->sprite() ? image->sprite()->name : std::string();
}

Rect ScreenRectOf(GameObject& root, std::string_view path) {
    GameObject* target = Find(root, path);
    RectTransform* rect = target ? target->GetComponent<RectTransform>() : nullptr;
    if (!rect)
        return {};
    Camera* camera = EventCameraOf(*target);
    Vector2 min{1e30f, 1e30f};
    Vector2 max{-1e30f, -1e30f};
    for (const Vector3& corner : rect->GetWorldCorners()) {
        Vector2 screen = ScreenSpace::WorldToScreenPoint(camera, corner);
        min = {std::min(min.x, screen.x), std::min(min.y, screen.y)};
        max = {std::max(max.x, screen.x), std::max(max.y, screen.y)};
    }
    return {min.x, min.y, max.x - min.x, max.y - min.y};
}

Vector2 ScreenCenterOf(GameObject& root, std::string_view path) { return ScreenRectOf(root, path).center(); }

bool IsShown(GameObject& root, std::string_view path) {
    GameObject* target = Find(root, path);
    return target && target->activeInHierarchy() && !target->IsDestroying();
}

} // namespace UiHarness
