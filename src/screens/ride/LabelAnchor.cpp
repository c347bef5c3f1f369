/*
 * Shows the observed rider's progress as a percentage at the matching point of the bar. Awake
 * hides both graphics, and UpdateUI shows them while there is a target and hides them again
 * without one.
 */
#include "screens/ride/LabelAnchor.h"

#include <fmt/format.h>

#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/ViewBinder.h"
#include "ride/GameController.h"
#include "ride/GameRole.h"
#include "screens/ride/GameProgress.h"

// The fraction is not clamped here, so 1.2 would read "120.00%".
std::string LabelAnchor::Percent(float fraction) { return fmt::format("{:.2f}%", fraction * 100); }

void LabelAnchor::BindFields(ViewBinder& binder) {
    binder.Bind("background", background);
    binder.Bind("label", label);
}

void LabelAnchor::Awake() {
    if (Image* back = background.Get())
        back->SetEnabled(false);
    if (Text* shown = label.Get())
        shown->SetEnabled(false);
    ProgressAnchor::Awake();
}

void LabelAnchor::UpdateUI() {
    GameRole* observed = target.Get();
    if (Image* back = background.Get())
        back->SetEnabled(observed != nullptr);
    if (Text* shown = label.Get())
        shown->SetEnabled(observed != nullptr);
    if (!observed)
        return;
    // One fraction feeds both the position and the text, so they cannot disagree.
    const float fraction = GameProgress::Fraction(observed->realDistance);
    GameProgress::PlaceOnBar(gameObject(), fraction);
    if (Text* shown = label.Get())
        shown->SetText(Percent(fraction));
}
