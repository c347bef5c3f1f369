#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/PointerHandlers.h"

class Graphic;

// Base of the widgets a rider operates. It answers only when it is interactable and every
// canvas group above allows interaction; it remembers whether a finger is on it.
class Selectable : public Component, public IPointerDownHandler, public IPointerUpHandler {
public:
    Ref<Graphic> targetGraphic;

    bool interactable() const { return isInteractable; }
    void SetInteractable(bool value) { isInteractable = value; }
    // Interactable here and allowed by the canvas groups above, and enabled on an active object.
    bool IsInteractable() const;
    bool isPressed() const { return isPointerDown; }

    void OnPointerDown(PointerEventData& data) override;
    void OnPointerUp(PointerEventData& data) override;

protected:
    void OnDisable() override;

private:
    bool isInteractable = true;
    bool isPointerDown = false;
};
