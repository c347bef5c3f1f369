/*
 * Holds the observed rider for the derived markers and redraws at once when the selection changes.
 */
#include "screens/ride/ProgressAnchor.h"

#include "ride/GameController.h"
#include "ride/GameRole.h"
#include "ui/UIViewRoot.h"

void ProgressAnchor::Awake() {
    subscriptions.Add(UIViewRoot::beforeEndGame.Subscribe([this] {
        StopRefresh();
        SetEnabled(false);
    }));
    subscriptions.Add(
        GameController::onSelectedRoleChanged.Subscribe([this](GameRole& rider) { onSelectedRoleChanged(rider); }));
    // The event tells only of later changes, so the rider already selected is fetched here.
    if (GameController* controller = Controller())
        target = Ref<GameRole>(controller->SelectedRole());
}

void ProgressAnchor::onSelectedRoleChanged(GameRole& rider) {
    target = Ref<GameRole>(&rider);
    UpdateUI();
}
