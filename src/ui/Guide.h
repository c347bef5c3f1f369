#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class Button;
class HighlightMask;
class RectTransform;
class Text;
class ViewBinder;

// A first-use guide on a screen template: it dims the screen except a hole over the control of
// the current step, with a text frame beside the hole, and remembers per account how far the
// rider got. It lives and dies with its screen; past its last step it destroys itself.
class Guide final : public Component {
public:
    struct GuideStep {
        Ref<RectTransform> mask;
        std::string content;
    };

    static constexpr float FRAME_GAP = 10;

    Ref<HighlightMask> mask;
    Ref<RectTransform> frame;
    Ref<Text> guide;
    Ref<Button> next;
    std::vector<GuideStep> steps;

    // The settings key of the current account's progress: "guide_" and the role id.
    static std::string Key();
    void LoadStep();
    void UpdateStep(int step);
    void onClick();

    void BindFields(ViewBinder& binder);

protected:
    void Start() override;
};
