#pragma once

#include <string>

// Draws what the display shows as an SVG picture: every drawn graphic of the enabled root
// canvases in drawing order (rectangles in their colours, sprite names, label texts), then the
// immediate-mode labels. For a person to look at what a rider would see.
namespace SvgSnapshot {

std::string Render(const std::string& title);

} // namespace SvgSnapshot
