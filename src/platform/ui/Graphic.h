#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/Material.h"
#include "platform/ui/Color.h"
#include "platform/ui/UIMesh.h"

class Camera;
class RectTransform;

// Base of everything a UI draws: a colour, whether it catches touches, and the mesh it would
// draw. Subclasses with their own shape override OnPopulateMesh; the mesh is rebuilt in the UI
// pass of the frame after SetVerticesDirty, or at once by Rebuild.
class Graphic : public Component {
public:
    bool raycastTarget = true;
    Material material;

    const Color& color() const { return tint; }
    void SetColor(Color value);
    // The colour with its alpha multiplied by the canvas groups above.
    Color EffectiveColor() const;
    // Active, enabled and not fully faded out.
    bool IsDrawn() const;

    RectTransform& rectTransform() const;

    // Whether a touch at the display point lands on this graphic.
    bool Raycast(Vector2 screen, const Camera* camera) const;
    virtual bool IsRaycastLocationValid(Vector2 screen, const Camera* camera) const;

    const UIMesh& mesh();
    void SetVerticesDirty();
    void Rebuild();
    // The UI pass: rebuilds every graphic marked dirty.
    static void RebuildDirty();

protected:
    void Awake() override;
    // The default shape is the rectangle in the graphic's colour.
    virtual void OnPopulateMesh(UIMesh& target);

private:
    Color tint = Color::White();
    UIMesh builtMesh;
    bool isDirty = true;
    bool isQueued = false;
};
