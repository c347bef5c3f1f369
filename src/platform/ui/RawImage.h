#pragma once

#include <memory>

#include "platform/media/Texture.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Rect.h"

// A whole texture (a downloaded picture, a video frame) drawn in a rectangle.
class RawImage : public Graphic {
public:
    Rect uvRect{0, 0, 1, 1};

    const std::shared_ptr<const Texture>& texture() const { return picture; }
    void SetTexture(std::shared_ptr<const Texture> value) {
        picture = std::move(value);
        SetVerticesDirty();
    }

private:
    std::shared_ptr<const Texture> picture;
};
