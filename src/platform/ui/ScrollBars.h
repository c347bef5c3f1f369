#pragma once

#include <cstdint>
#include <functional>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/ui/Rect.h"

class RectTransform;
class Scrollbar;

// When a scroll area's bar shows: always, only while the content is longer than the view, or
// only then and the view grows into the bar's room while it is hidden.
enum class ScrollbarVisibility { Permanent = 0, AutoHide = 1, AutoHideAndExpandViewport = 2 };

// The two optional bars of a scroll area, held by value by the area: it hides each bar as its
// mode says, gives a shown bar its room beside the viewport where the mode expands the view (the
// vertical bar on the right, the horizontal one at the bottom), sizes and places the handles from
// the view and the content, and hands a rider's move of a bar back to the area.
class ScrollBars {
public:
    struct Bar {
        Ref<Scrollbar> scrollbar;
        ScrollbarVisibility visibility = ScrollbarVisibility::Permanent;
        float spacing = 0; // Gap between the bar and the view, kept only where the view expands.
    };

    Bar horizontal;
    Bar vertical;

    ScrollBars() = default;
    ScrollBars(const ScrollBars&) = delete;
    ScrollBars& operator=(const ScrollBars&) = delete;
    ~ScrollBars() { Disconnect(); }

    // moved (axis 0 horizontal, 1 vertical, normalised position) runs when the rider moves a bar.
    void Connect(std::function<void(int, float)> moved);
    void Disconnect();

    // Shows or hides the bars for content of this size in a view of this size, and makes or gives
    // back the bars' room in the viewport (none: the view cannot expand). True when the viewport
    // changed size.
    bool UpdateVisibility(RectTransform* viewport, Vector2 viewSize, Vector2 contentSize);
    // Handle lengths from the visible share, places from the normalised position; offset is how
    // far the content sits past its edges.
    void UpdateHandles(Vector2 viewSize, Vector2 contentSize, Vector2 offset, Vector2 normalized);

    // Whether a bar is there and shown.
    bool IsShown(int axis) const;

private:
    Bar& Of(int axis) { return axis == 0 ? horizontal : vertical; }
    const Bar& Of(int axis) const { return axis == 0 ? horizontal : vertical; }

    struct Listening {
        Ref<Scrollbar> bar;
        std::uint64_t id = 0;
    };

    Vector2 room{0, 0}; // What the shown bars take from the viewport: width (vertical bar), height.
    Listening listening[2];
};
