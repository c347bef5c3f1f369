#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/Color.h"

class Image;
class ViewBinder;

// One per-step bar of the course result, on a copy of the bar template: the bar image grows
// over 2 s to the step's hit rate of the item's height, and its colour follows its fill.
class PercentItem final : public Component {
public:
    static constexpr float GROW_SECONDS = 2;
    static constexpr float EMPTY_HEIGHT = 5;
    static constexpr Color LOW{0.16f, 0.97f, 1.0f, 1};
    static constexpr Color MIDDLE{0.44f, 0.36f, 1.0f, 1};
    static constexpr Color HIGH{0.70f, 0.30f, 1.0f, 1};
    static constexpr Color FULL{1.0f, 0.35f, 0.96f, 1};

    Ref<Image> percentIma;

    // rate: a share 0..1; above 1 draws a full bar.
    void SetData(float rate);
    // The colour of a fill (the bar's height over the item's); none above 1, which keeps it.
    static const Color* ColorOf(float fill);

    void BindFields(ViewBinder& binder);

protected:
    void Update() override;
};
