#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/Color.h"

// A ray in world space.
struct Ray {
    Vector3 origin;
    Vector3 direction; // Unit length.
};

// A view into the world: projects world points onto the display (Screen) and back. It draws
// nothing; canvases in camera or world mode and the screen conversions of the UI use it.
class Camera final : public Component {
public:
    bool orthographic = false;
    float fieldOfView = 60;     // Vertical, degrees.
    float orthographicSize = 5; // Half the view height, world units.
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    Color backgroundColor = Color{0.19215687f, 0.3019608f, 0.4745098f, 1};

    // x and y in pixels from the lower left; z is the distance in front of the camera.
    Vector3 WorldToScreenPoint(Vector3 world) const;
    Ray ScreenPointToRay(Vector2 screen) const;
    // Height of the view in world units at the distance in front of the camera.
    float ViewHeightAt(float distance) const;
};
