#pragma once

#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/ui/Color.h"
#include "platform/ui/Rect.h"
#include "platform/ui/TextAnchor.h"

// Labels drawn straight onto the display once a frame, outside every canvas, by whoever
// listens to the GUI pass. Positions are pixels from the upper left corner, as such passes
// count them.
struct GuiStyle {
    std::string font = "Arial";
    int fontSize = 14;
    Color textColor = Color::White();
    TextAnchor alignment = TextAnchor::UpperLeft;
};

struct GuiLabel {
    Rect rect;
    std::string text;
    GuiStyle style;
};

namespace ImmediateGui {

// The pass: listeners draw with Label while it runs.
Event<>& OnGui();
void Label(const Rect& rect, const std::string& text, const GuiStyle& style);
// What the last pass drew, in drawing order.
const std::vector<GuiLabel>& Labels();
void RunPass();

} // namespace ImmediateGui
