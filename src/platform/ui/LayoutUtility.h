#pragma once

class RectTransform;

// The sizes a layout asks of an object along one axis (0 horizontal, 1 vertical): from its
// layout group, its text or image, overridden by its layout element.
namespace LayoutUtility {

float GetMinSize(const RectTransform& rect, int axis);
float GetPreferredSize(const RectTransform& rect, int axis);
float GetFlexibleSize(const RectTransform& rect, int axis);
// Whether the object takes part in its parent's layout.
bool IsLaidOut(const RectTransform& rect);

} // namespace LayoutUtility
