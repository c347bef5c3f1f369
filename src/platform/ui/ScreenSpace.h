#pragma once

#include "platform/core/Math.h"

class Camera;
class RectTransform;

// Conversions between world space, display pixels (origin lower left) and the local space of
// a UI rectangle. The camera is the canvas's event camera; none means an overlay canvas,
// whose world units are pixels.
namespace ScreenSpace {

Vector2 WorldToScreenPoint(const Camera* camera, Vector3 world);
// False when the pointer's ray runs parallel to the rectangle's plane.
bool ScreenPointToWorldPointInRectangle(const RectTransform& rect, Vector2 screen, const Camera* camera,
                                        Vector3& world);
bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screen, const Camera* camera,
                                        Vector2& local);
bool RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screen, const Camera* camera);
// The centre of the rectangle on the display.
Vector2 RectCenterOnScreen(const RectTransform& rect, const Camera* camera);

} // namespace ScreenSpace
