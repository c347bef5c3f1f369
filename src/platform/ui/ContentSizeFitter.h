#pragma once

#include "platform/core/Component.h"

// Sizes its own rectangle to what its content asks for, along each axis it is told to fit.
class ContentSizeFitter final : public Component {
public:
    enum class FitMode { Unconstrained, MinSize, PreferredSize };

    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;

    void SetLayoutAlongAxis(int axis);

protected:
    void OnEnable() override;
    void OnDisable() override;
};
