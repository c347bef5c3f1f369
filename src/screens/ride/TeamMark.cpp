/*
 * Shows a rider's team on an image by sprite or, failing that, by plain colour.
 */
#include "screens/ride/TeamMark.h"

#include "base/GameStatus.h"
#include "platform/ui/Image.h"
#include "ui/ComponentExtension.h"

namespace TeamMark {

void Show(Image* mark, std::int32_t team, const std::shared_ptr<const Sprite>& red,
          const std::shared_ptr<const Sprite>& blue) {
    if (!mark)
        return;
    const bool isRed = team == static_cast<std::int32_t>(Team::Red);
    const bool isBlue = team == static_cast<std::int32_t>(Team::Blue);
    ComponentExtension::SetActive(mark, isRed || isBlue);
    // The image is already hidden here, so its old sprite and colour can stay.
    if (!isRed && !isBlue)
        return;
    const std::shared_ptr<const Sprite>& sprite = isRed ? red : blue;
    mark->SetSprite(sprite);
    // White leaves the sprite's own colours unchanged. Without a sprite the tint alone tells the
    // teams apart.
    mark->SetColor(sprite ? Color::White() : isRed ? Color{0.93f, 0.26f, 0.26f, 1} : Color{0.2f, 0.5f, 1, 1});
}

} // namespace TeamMark
