#pragma once

#include <memory>

#include "platform/media/Sprite.h"
#include "platform/ui/Graphic.h"

// A sprite drawn in a rectangle, tinted by the colour; filled images show only a fraction.
class Image : public Graphic {
public:
    enum class Type { Simple, Sliced, Tiled, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool preserveAspect = false;

    const std::shared_ptr<const Sprite>& sprite() const { return picture; }
    void SetSprite(std::shared_ptr<const Sprite> value);
    float fillAmount() const { return fill; }
    // Clamped to 0..1.
    void SetFillAmount(float value);
    // Sizes the rectangle to the sprite's pixels.
    void SetNativeSize();

    float preferredWidth() const;
    float preferredHeight() const;

private:
    std::shared_ptr<const Sprite> picture;
    float fill = 1;
};
