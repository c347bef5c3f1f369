/*
 * Passes a pointer click on to onClick unless the button is not interactable.
 */
#include "platform/ui/Button.h"

void Button::OnPointerClick(PointerEventData&) {
    if (IsInteractable())
        onClick.Invoke();
}
