/*
 * Stores the sprite and fill fraction, marking the mesh dirty on each change so that it is
 * rebuilt.
 */
#include "platform/ui/Image.h"

#include <algorithm>

#include "platform/ui/RectTransform.h"

void Image::SetSprite(std::shared_ptr<const Sprite> value) {
    picture = std::move(value);
    SetVerticesDirty();
}

void Image::SetFillAmount(float value) {
    fill = std::clamp(value, 0.0f, 1.0f);
    SetVerticesDirty();
}

float Image::preferredWidth() const { return picture ? picture->width : 0; }

float Image::preferredHeight() const { return picture ? picture->height : 0; }

void Image::SetNativeSize() {
    if (!picture)
        return;
    RectTransform& area = rectTransform();
    // The anchors must coincide first, because only then is sizeDelta the rectangle's actual size.
    area.SetAnchorMax(area.anchorMin());
    area.SetSizeDelta({picture->width, picture->height});
}
