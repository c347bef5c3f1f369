#pragma once

#include "platform/core/Component.h"

class ViewBinder;

// Fits the perspective canvas (the home screen's) to the display: a canvas 1440 units high at
// the display's centre, scaled down to its pixels, with its camera stepped back so the canvas
// fills a 40 degree view.
class PerspectiveCanvasScaler final : public Component {
public:
    static constexpr int CANVAS_HEIGHT = 1440;
    static constexpr float TAN_HALF_VIEW = 0.36397022f; // tan 20 degrees

    int width() const { return appliedWidth; }
    int height() const { return appliedHeight; }

    void BindFields(ViewBinder&) {}

protected:
    void Awake() override;

private:
    int appliedWidth = 0;
    int appliedHeight = 0;
};
