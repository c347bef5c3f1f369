#pragma once

#include "platform/core/Ref.h"
#include "platform/ui/Graphic.h"
#include "ui/MaskBounds.h"

class RectTransform;
class ViewBinder;

// The dimming layer of a first-use guide: it covers its rectangle except a hole over the
// target rectangle, wherever that lies on the display. It takes every touch, inside the hole
// too, so that only the guide's own button moves the guide on.
class HighlightMask final : public Graphic {
public:
    Ref<RectTransform> mask; // The rectangle to show through the hole; none covers everything.

    const MaskBounds& Bounds() const { return bounds; }
    // Sets the target, recomputes the hole and rebuilds the mesh.
    void SetMask(RectTransform* target);

    void BindFields(ViewBinder& binder);

protected:
    void Start() override;
    void OnPopulateMesh(UIMesh& target) override;

private:
    void computeHole();

    MaskBounds bounds;
};
