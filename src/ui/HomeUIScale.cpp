/*
 * Switches a tab between its plain and its hovered look. Pointer enter and exit both call Show,
 * which sets colour, underline and size from one flag, so leaving undoes everything that entering
 * did.
 */
#include "ui/HomeUIScale.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Text.h"
#include "platform/ui/ViewBinder.h"

namespace {

constexpr Color HOVER_GREEN{0.23921569f, 0.9490196f, 0.6784314f, 1}; // RGB 61, 242, 173

} // namespace

void HomeUIScale::BindFields(ViewBinder& binder) {
    UIScale::BindFields(binder);
    binder.Bind("iconorText", iconorText);
    binder.Bind("label", label);
    binder.Bind("downLine", downLine);
}

void HomeUIScale::Show(bool isHovered) {
    // Each part is optional; one the template does not bind is skipped.
    if (Text* text = label.Get())
        text->SetColor(isHovered ? HOVER_GREEN : Color::White());
    if (GameObject* line = downLine.Get())
        line->SetActive(isHovered);
    if (GameObject* grown = iconorText.Get())
        ScaleTo(*grown, isHovered ? HoverScale() : 1);
}

// The base handler is not called, so only iconorText is scaled from here.
void HomeUIScale::OnPointerEnter(PointerEventData&) { Show(true); }

void HomeUIScale::OnPointerExit(PointerEventData&) { Show(false); }
