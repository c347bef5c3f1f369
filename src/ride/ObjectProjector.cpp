/*
 * Each frame copies the light's rotation and the followed rider's position onto its own object.
 * The target comes from the prepared event, the selection event or the rider already selected at
 * start, and the latest of them counts.
 */
#include "ride/ObjectProjector.h"

#include "platform/core/GameObject.h"
#include "platform/ui/ViewBinder.h"
#include "ride/GameController.h"
#include "ride/GameRole.h"

void ObjectProjector::BindFields(ViewBinder& binder) { binder.Bind("_light", _light); }

void ObjectProjector::Start() {
    subscriptions.Add(GameController::onPrepared.Subscribe([this] {
        GameController* controller = GameController::Instance();
        follow(controller ? controller->User() : nullptr);
    }));
    subscriptions.Add(GameController::onSelectedRoleChanged.Subscribe([this](GameRole& rider) { follow(&rider); }));
    // The route scene can start after the user was added; the rider observed then is followed.
    if (GameController* controller = GameController::Instance())
        if (GameRole* observed = controller->SelectedRole())
            follow(observed);
}

// No rider clears the target, and Update then leaves the position as it was.
void ObjectProjector::follow(const GameRole* rider) {
    target = rider ? Ref<GameObject>(&rider->gameObject()) : Ref<GameObject>();
}

void ObjectProjector::Update() {
    // Local values are copied unchanged, so they agree in the world only if the parents'
    // transforms do.
    if (_light)
        gameObject().transform.localRotation = _light->transform.localRotation;
    if (target)
        gameObject().transform.localPosition = target->transform.localPosition;
}

void ObjectProjector::OnDestroy() { subscriptions.Clear(); }
