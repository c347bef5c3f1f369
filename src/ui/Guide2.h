#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class Button;
class GameObject;
class RectTransform;
class ViewBinder;

// A first-use guide that shows one prepared overlay per step and moves it over the control it
// points at. It shares its stored progress with Guide.
class Guide2 final : public Component {
public:
    struct GuideStep {
        Ref<GameObject> target;
        Ref<RectTransform> mark;
    };

    Ref<Button> next;
    std::vector<GuideStep> steps;

    void LoadStep();
    void UpdateStep(int step);
    void onClick();

    void BindFields(ViewBinder& binder);

protected:
    void Start() override;
};
