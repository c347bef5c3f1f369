/*
 * Collects labels in one list while listeners draw and publishes it when they finish, so during a
 * pass Labels still returns the previous result.
 */
#include "platform/ui/ImmediateGui.h"

#include "platform/ui/UiFrame.h"

namespace {

std::vector<GuiLabel>& Drawing() {
    static std::vector<GuiLabel> drawing;
    return drawing;
}

std::vector<GuiLabel>& Drawn() {
    static std::vector<GuiLabel> drawn;
    return drawn;
}

} // namespace

namespace ImmediateGui {

Event<>& OnGui() {
    static Event<> pass;
    UiFrame::Ensure();
    return pass;
}

void Label(const Rect& rect, const std::string& text, const GuiStyle& style) {
    Drawing().push_back({rect, text, style});
}

const std::vector<GuiLabel>& Labels() { return Drawn(); }

void RunPass() {
    // Drops labels added outside a pass.
    Drawing().clear();
    OnGui().Raise();
    Drawn() = std::move(Drawing());
    // A moved-from vector has unspecified contents.
    Drawing().clear();
}

} // namespace ImmediateGui
