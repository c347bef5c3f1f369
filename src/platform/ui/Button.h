#pragma once

#include "platform/ui/Selectable.h"
#include "platform/ui/UIEvent.h"

// A push button: a click on it while it is interactable runs its onClick listeners.
class Button : public Selectable, public IPointerClickHandler {
public:
    UIEvent<> onClick;

    void OnPointerClick(PointerEventData& data) override;
};
