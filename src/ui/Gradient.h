#pragma once

#include "platform/core/Component.h"
#include "platform/ui/Color.h"
#include "platform/ui/MeshModifier.h"

class ViewBinder;

// Colours the vertices of the graphic beside it from endColor at the bottom (or left) to
// beginColor at the top (or right), in 8-bit steps.
class Gradient final : public Component, public IMeshModifier {
public:
    enum class Axis { Horizontal = 0, Vertical = 1 };

    Axis axis = Axis::Vertical;

    const Color& beginColor() const { return begin; }
    const Color& endColor() const { return end; }
    // Stores both; the graphic picks them up at its next rebuild.
    void SetColor(Color beginValue, Color endValue);

    void ModifyMesh(UIMesh& mesh) override;

    void BindFields(ViewBinder& binder);

private:
    Color begin = Color::White();
    Color end = Color::Black();
};
