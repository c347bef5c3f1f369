#pragma once

#include "platform/core/Math.h"
#include "platform/ui/Rect.h"

class GameObject;
class RectTransform;

// The arithmetic the scroll areas share: content bounds seen from the view, the way back
// inside the view, the rubber band of a pull past an edge and the spring that returns it.
namespace ScrollMotion {

// What the content does at its edges: nothing, springs back, or stops there.
enum class MovementType { Unrestricted, Elastic, Clamped };

// The content's bounds in the view's space, grown to the view where it is smaller.
Rect ContentBounds(const RectTransform& view, const RectTransform& content);
// How far content with these bounds, moved by delta, must move back to sit inside the view,
// on the axes that are turned on; zero for unrestricted content.
Vector2 Offset(const Rect& view, const Rect& bounds, Vector2 delta, bool horizontal, bool vertical,
               MovementType movementType);
// 0 shows the left or bottom edge of the content, 1 the right or top edge.
Vector2 Normalized(const Rect& view, const Rect& bounds);
// The content position on the axis that shows the normalised position value there.
float PositionFor(const Rect& view, const Rect& bounds, float position, float value, int axis);
// Where dragged content goes, given where the finger would put it and the offset back inside
// the view from there: clamped content stops at the edge, elastic content is rubber-banded.
Vector2 DragPosition(Vector2 wanted, Vector2 offset, Vector2 viewSize, MovementType movementType);
// The display point in the view's rectangle (local to it), false when it misses the view's plane.
bool PointerInView(const RectTransform& view, const GameObject& owner, Vector2 screen, Vector2& local);
// How far a pull past an edge by overStretching actually moves the content.
float RubberDelta(float overStretching, float viewSize);
// A critically damped spring towards the target (no speed limit).
float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float deltaTime);

inline float& AxisOf(Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }
inline float AxisOf(const Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }

} // namespace ScrollMotion
