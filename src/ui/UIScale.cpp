/*
 * Pointer entry and exit each start a tween of 0.2 seconds; the one before is killed first, so the
 * two do not compete for the object's scale.
 */
#include "ui/UIScale.h"

#include "platform/core/GameObject.h"
#include "platform/ui/ViewBinder.h"

void UIScale::BindFields(ViewBinder& binder) { binder.Value("scale", scale); }

void UIScale::ScaleTo(GameObject& target, float factor) {
    running.Kill();
    running = Tweens::Scale(target, {factor, factor, factor}, SECONDS);
}

void UIScale::OnPointerEnter(PointerEventData&) { ScaleTo(gameObject(), HoverScale()); }

void UIScale::OnPointerExit(PointerEventData&) { ScaleTo(gameObject(), 1); }
