#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/media/Texture.h"

// Draws what the display shows as an SVG picture: every drawn graphic of the enabled root
// canvases in drawing order (rectangles in their colours, sprites and textures as embedded PNG
// pictures, filled images to their fraction, label texts in a named font list that holds CJK
// faces), then the immediate-mode labels. For a person to look at what a rider would see.
namespace SvgSnapshot {

// The picture of a sprite that came without pixels (a view template names its sprite before the
// bundle that holds it is loaded), by the sprite's name; none when there is no such picture.
// Such a sprite is drawn as its name in grey while nothing finds it.
using PictureFinder = std::function<std::shared_ptr<const Texture>(const std::string& spriteName)>;
void SetPictureFinder(PictureFinder finder);

// Raised while a picture is drawn: listeners append lines of text about the scene (what the
// display cannot show, such as a camera's view), which the picture carries in a notes strip
// below the display, the picture being that much taller. Nothing of it reaches the display.
Event<std::vector<std::string>&>& OnNotes();

std::string Render(const std::string& title);

} // namespace SvgSnapshot
