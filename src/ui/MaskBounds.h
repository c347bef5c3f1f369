#pragma once

#include "platform/core/Math.h"

// The corners of the hole of a highlight mask, in the mask's own coordinates.
struct MaskBounds {
    Vector2 leftTop;
    Vector2 rightTop;
    Vector2 leftBottom;
    Vector2 rightBottom;

    Vector2 center() const {
        return {(leftTop.x + rightTop.x + leftBottom.x + rightBottom.x) / 4,
                (leftTop.y + rightTop.y + leftBottom.y + rightBottom.y) / 4};
    }
    Vector2 size() const {
        return {((rightTop.x - leftTop.x) + (rightBottom.x - leftBottom.x)) / 2,
                ((leftTop.y - leftBottom.y) + (rightTop.y - rightBottom.y)) / 2};
    }
};
