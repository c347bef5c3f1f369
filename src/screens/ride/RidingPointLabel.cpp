/*
 * Writes the ride mode's riding points into a text, starting its one-second refresh when the
 * controller reports ready.
 */
#include "screens/ride/RidingPointLabel.h"

#include "platform/ui/Text.h"
#include "platform/ui/ViewBinder.h"
#include "ride/AbstractGame.h"
#include "ride/GameController.h"

void RidingPointLabel::BindFields(ViewBinder& binder) { binder.Bind("point", point); }

void RidingPointLabel::Awake() {
    subscriptions.Add(GameController::onReady.Subscribe([this] { StartRefresh(1); }));
}

void RidingPointLabel::Refresh() {
    // The mode is asked for anew at each refresh; without one the text reads 0.
    AbstractGame* mode = Mode();
    if (Text* shown = point.Get())
        shown->SetText(std::to_string(mode ? mode->RidingPoint() : 0));
}
