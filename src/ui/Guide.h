#pragma once

#include <string>
#include <vector>

#include "platform/core/Ref.h"
#include "ui/StepGuide.h"

class HighlightMask;
class RectTransform;
class Text;
class ViewBinder;

// A first-use guide on a screen template: it dims the screen except a hole over the control of
// the current step, with a text frame beside the hole, and remembers per account how far the
// rider got. It lives and dies with its screen; past its last step it destroys itself.
class Guide final : public StepGuide {
public:
    struct GuideStep {
        Ref<RectTransform> mask;
        std::string content;
    };

    static constexpr float FRAME_GAP = 10;

    Ref<HighlightMask> mask;
    Ref<RectTransform> frame;
    Ref<Text> guide;
    std::vector<GuideStep> steps;

    void UpdateStep(int step) override;

    void BindFields(ViewBinder& binder);
};
