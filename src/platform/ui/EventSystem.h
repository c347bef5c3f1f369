#pragma once

#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/ui/PointerHandlers.h"

class Graphic;

// Turns touches on the display into pointer events on UI objects. A touch lands on the
// top-most graphic under it that catches touches: overlay canvases over camera canvases,
// higher sorting orders first, and within a canvas the later object in drawing order.
namespace EventSystem {

constexpr float DRAG_THRESHOLD = 10; // Pixels a press moves before it becomes a drag.

// Every graphic under the point that would catch it, top-most first.
std::vector<Graphic*> RaycastAll(Vector2 screen);
Graphic* Raycast(Vector2 screen);

// The first object from the given one upwards with an enabled component implementing
// Handler, and that component.
template<typename Handler> Handler* FindHandler(GameObject* start, GameObject** owner = nullptr) {
    for (GameObject* node = start; node; node = node->parent()) {
        for (const auto& component : node->Components()) {
            if (!component->IsActiveAndEnabled() || component->IsDestroying())
                continue;
            if (auto* handler = dynamic_cast<Handler*>(component.get())) {
                if (owner)
                    *owner = node;
                return handler;
            }
        }
    }
    return nullptr;
}

// The touch stream of one finger.
void PointerDown(Vector2 screen, int pointerId = 0);
void PointerMove(Vector2 screen, int pointerId = 0);
void PointerUp(Vector2 screen, int pointerId = 0);
// The mouse wheel turned over a point, to the first scroll handler from the object under it up.
void Scroll(Vector2 screen, Vector2 delta, int pointerId = 0);
// A press and release at one point.
void Click(Vector2 screen, int pointerId = 0);

// Forgets every finger (between tests).
void Reset();

} // namespace EventSystem
