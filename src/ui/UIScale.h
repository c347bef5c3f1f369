#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/PointerHandlers.h"
#include "platform/ui/Tween.h"

class GameObject;
class ViewBinder;

// Grows an object a little while the pointer is over it.
class UIScale : public Component, public IPointerEnterHandler, public IPointerExitHandler {
public:
    static constexpr float DEFAULT_SCALE = 1.1f;
    static constexpr float SECONDS = 0.2f;

    float scale = 0; // 0 (or below 0.001) means DEFAULT_SCALE.

    void OnPointerEnter(PointerEventData& data) override;
    void OnPointerExit(PointerEventData& data) override;

    void BindFields(ViewBinder& binder);

protected:
    // Scales the object to the factor, taking over from a scaling still running.
    void ScaleTo(GameObject& target, float factor);
    float HoverScale() const { return scale <= 0.001f ? DEFAULT_SCALE : scale; }

private:
    Tween running;
};
