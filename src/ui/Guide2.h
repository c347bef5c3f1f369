#pragma once

#include <vector>

#include "platform/core/Ref.h"
#include "ui/StepGuide.h"

class GameObject;
class RectTransform;
class ViewBinder;

// A first-use guide that shows one prepared overlay per step and moves it over the control it
// points at. It shares its stored progress with Guide.
class Guide2 final : public StepGuide {
public:
    struct GuideStep {
        Ref<GameObject> target;
        Ref<RectTransform> mark;
    };

    std::vector<GuideStep> steps;

    void UpdateStep(int step) override;
    // Plays the click sound, then moves on a step.
    void onClick() override;

    void BindFields(ViewBinder& binder);
};
