#pragma once

#include <cstdint>
#include <memory>

class Image;
struct Sprite;

// The team mark of a rider's row or tag: the red or blue sprite by the rider's team, hidden for
// riders of no team. Without the template's sprites the mark takes the team's colour.
namespace TeamMark {

void Show(Image* mark, std::int32_t team, const std::shared_ptr<const Sprite>& red,
          const std::shared_ptr<const Sprite>& blue);

} // namespace TeamMark
