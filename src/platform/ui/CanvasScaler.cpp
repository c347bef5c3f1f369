/*
 * Computes a scale factor and hands it to the Canvas on the same object, when enabled and whenever
 * the display size changes. Changed fields take effect at the next Refresh.
 */
#include "platform/ui/CanvasScaler.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Screen.h"

float CanvasScaler::ComputeScaleFactor() const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize)
        return scaleFactor;
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0)
        return 1;
    // Blending in log space keeps a display twice as wide and half as high at factor 1.
    float logWidth = std::log2(static_cast<float>(Screen::width()) / referenceResolution.x);
    float logHeight = std::log2(static_cast<float>(Screen::height()) / referenceResolution.y);
    // For a 3840 x 1080 display, a 1920 x 1080 reference and a match of 0.5, the logs 1 and 0
    // blend to 0.5, a factor of about 1.41.
    float blended = logWidth + (logHeight - logWidth) * matchWidthOrHeight;
    return std::pow(2.0f, blended);
}

void CanvasScaler::Refresh() {
    if (Canvas* canvas = gameObject().GetComponent<Canvas>())
        canvas->SetScaleFactor(ComputeScaleFactor());
}

void CanvasScaler::OnEnable() {
    screenWatch = Screen::OnSizeChanged().Subscribe([this] { Refresh(); });
    Refresh();
}

void CanvasScaler::OnDisable() { screenWatch.Release(); }
