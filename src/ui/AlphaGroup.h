#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Task.h"

class CanvasGroup;
class ViewBinder;

// Fades its object's canvas group towards a target alpha. In this edition nothing starts the
// fade: Show and Hide do nothing.
class AlphaGroup final : public Component {
public:
    float alpha = 1;      // The target.
    float alphaSpeed = 2; // Alpha per second.

    void Show() {}
    void Hide() {}

    void BindFields(ViewBinder& binder);

protected:
    void Awake() override;

private:
    Task Fade();

    Ref<CanvasGroup> cg;
};
