/*
 * Turns finger gestures and lookups in a UI tree into values a test can assert on. The gestures go
 * to FingerReach, and the outcome it hands back becomes a test result, so a failed step prints the
 * reason that came with the error. The readers look the object up by its path first and return a
 * plain value, falling back to an empty or clear one when the object or its component is absent.
 */
#include "support/UiHarness.h"

#include <algorithm>

#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/FingerReach.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScreenSpace.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace {

// Null when the object has no root canvas; ScreenRectOf hands that null on to ScreenSpace as it
// is.
Camera* EventCameraOf(GameObject& object) {
    Canvas* canvas = Canvas::RootCanvasOf(object);
    return canvas ? canvas->EventCamera() : nullptr;
}

testing::AssertionResult Judged(const Result<void>& done) {
    if (!done)
        return testing::AssertionFailure() << done.error().message;
    return testing::AssertionSuccess();
}

} // namespace

namespace UiHarness {

GameObject* Find(GameObject& root, std::string_view path) { return FingerReach::Find(root, path); }

testing::AssertionResult CanTap(GameObject& root, std::string_view path) {
    // The point itself is dropped: that one was found is the whole answer.
    Result<Vector2> point = FingerReach::Reach(root, path);
    if (!point)
        return testing::AssertionFailure() << point.error().message;
    return testing::AssertionSuccess();
}

testing::AssertionResult Tap(GameObject& root, std::string_view path) { return Judged(FingerReach::Tap(root, path)); }

testing::AssertionResult Type(GameObject& root, std::string_view path, const std::string& text) {
    return Judged(FingerReach::Type(root, path, text));
}

testing::AssertionResult Drag(GameObject& root, std::string_view path, Vector2 delta, int steps) {
    return Judged(FingerReach::Drag(root, path, delta, steps));
}

testing::AssertionResult Choose(GameObject& root, std::string_view path, int index) {
    return Judged(FingerReach::Choose(root, path, index));
}

std::string TextOf(GameObject& root, std::string_view path) {
    GameObject* target = Find(root, path);
    if (!target)
        return {};
    Text* text = target->GetComponent<Text>();
    // The object's own label wins over one below it, so a path may name a button whose label is a
    // child.
    if (!text)
        text = target->GetComponentInChildren<Text>(true);
    return text ? text->PlainText() : std::string();
}

Color ColorOf(GameObject& root, std::string_view path) {
    GameObject* target = Find(root, path);
    Graphic* graphic = target ? target->GetComponent<Graphic>() : nullptr;
    // A missing object also reads as clear, so a test that expects a clear colour cannot tell the
    // two apart.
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
    // The bounds start inside out, so the first corner replaces both. Corners at x 100 and 300 end
    // as min 100 and max 300, a width of 200.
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
    // An object that is being destroyed can still be found, but counts as not shown.
    return target && target->activeInHierarchy() && !target->IsDestroying();
}

} // namespace UiHarness
