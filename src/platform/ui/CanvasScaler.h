#pragma once

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"

// Sets its canvas's scale factor from the display size: a constant factor, or the factor that
// fits a reference resolution, matching width, height or a blend of the two.
class CanvasScaler final : public Component {
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    float scaleFactor = 1; // ConstantPixelSize.
    Vector2 referenceResolution{1920, 1080};
    float matchWidthOrHeight = 0; // 0 matches the width, 1 the height.

    // The factor for the current display.
    float ComputeScaleFactor() const;
    // Applies it to the canvas on this object.
    void Refresh();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Subscription screenWatch;
};
