/*
 * Tracks whether a finger holds a widget: a press counts only while interaction is allowed,
 * whereas a release or disabling clears it without that test.
 */
#include "platform/ui/Selectable.h"

#include "platform/core/GameObject.h"
#include "platform/ui/CanvasGroup.h"

bool Selectable::IsInteractable() const {
    return isInteractable && IsActiveAndEnabled() && CanvasGroup::AllowsInteraction(gameObject());
}

void Selectable::OnPointerDown(PointerEventData&) {
    if (IsInteractable())
        isPointerDown = true;
}

void Selectable::OnPointerUp(PointerEventData&) { isPointerDown = false; }

void Selectable::OnDisable() { isPointerDown = false; }
