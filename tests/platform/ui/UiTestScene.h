#pragma once

#include <string>

#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"

// Builders for the widget tests: an overlay canvas on a 1920 x 1080 display and UI objects on it.
namespace UiTestScene {

inline GameObject& MakeCanvas(const std::string& name = "Canvas") {
    Screen::SetSize(1920, 1080);
    GameObject& object = GameObject::Create(name);
    RectTransform::Of(object);
    object.AddComponent<Canvas>();
    object.AddComponent<CanvasScaler>();
    return object;
}

// A child rectangle: anchors, pivot, size and position in one call.
inline GameObject& MakeRect(GameObject& parent, const std::string& name, Vector2 anchorMin, Vector2 anchorMax,
                            Vector2 sizeDelta, Vector2 anchoredPosition = {0, 0}, Vector2 pivot = {0.5f, 0.5f}) {
    GameObject& object = GameObject::Create(name, parent);
    RectTransform& rect = RectTransform::Of(object);
    rect.Init(anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition);
    rect.Sync();
    return object;
}

// A rectangle of the given size centred at the position from the parent's centre.
inline GameObject& MakeBox(GameObject& parent, const std::string& name, Vector2 size, Vector2 position = {0, 0}) {
    return MakeRect(parent, name, {0.5f, 0.5f}, {0.5f, 0.5f}, size, position);
}

} // namespace UiTestScene
