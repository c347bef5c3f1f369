/*
 * A rectangle stored as its minimum corner and size, from which the far corner and centre are
 * worked out on request.
 */
#pragma once

#include "platform/core/Math.h"

// An axis-aligned rectangle: x and y are its minimum corner.
struct Rect {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;

    float xMin() const { return x; }
    float yMin() const { return y; }
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    Vector2 min() const { return {x, y}; }
    Vector2 max() const { return {x + width, y + height}; }
    Vector2 size() const { return {width, height}; }
    Vector2 center() const { return {x + width / 2, y + height / 2}; }

    // All four edges count as inside, so a point on the border shared by two adjoining rectangles
    // is in both.
    bool Contains(Vector2 point) const {
        return point.x >= x && point.x <= x + width && point.y >= y && point.y <= y + height;
    }
    bool operator==(const Rect&) const = default;
};
