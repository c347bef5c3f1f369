/*
 * Builds a graphic's mesh only when something about it has changed. SetVerticesDirty marks the
 * graphic and puts it in a shared queue; RebuildDirty empties that queue, and mesh() rebuilds
 * earlier if asked first. A rebuild fills the mesh through OnPopulateMesh and then lets the
 * object's active mesh modifiers change it.
 */
#include "platform/ui/Graphic.h"

#include <vector>

#include "platform/core/GameObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/MeshModifier.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScreenSpace.h"
#include "platform/ui/UiFrame.h"

namespace {

std::vector<Ref<Graphic>>& DirtyGraphics() {
    static std::vector<Ref<Graphic>> dirty;
    return dirty;
}

} // namespace

void Graphic::Awake() {
    RectTransform::Of(gameObject());
    SetVerticesDirty();
}

void Graphic::SetColor(Color value) {
    if (value == tint)
        return;
    tint = value;
    SetVerticesDirty();
}

// A tint alpha of 0.5 in groups at 0.5 gives 0.25. The mesh holds the plain tint, so a group's
// fade needs no rebuild.
Color Graphic::EffectiveColor() const { return tint.WithAlpha(tint.a * CanvasGroup::EffectiveAlpha(gameObject())); }

bool Graphic::IsDrawn() const { return IsActiveAndEnabled() && EffectiveColor().a > 0; }

RectTransform& Graphic::rectTransform() const { return RectTransform::Of(gameObject()); }

bool Graphic::Raycast(Vector2 screen, const Camera* camera) const {
    if (!raycastTarget || !IsActiveAndEnabled() || !CanvasGroup::AllowsRaycasts(gameObject()))
        return false;
    return ScreenSpace::RectangleContainsScreenPoint(rectTransform(), screen, camera) &&
           IsRaycastLocationValid(screen, camera);
}

bool Graphic::IsRaycastLocationValid(Vector2, const Camera*) const { return true; }

const UIMesh& Graphic::mesh() {
    if (isDirty)
        Rebuild();
    return builtMesh;
}

void Graphic::SetVerticesDirty() {
    isDirty = true;
    // One queue entry is enough, however many changes come before the next rebuild.
    if (isQueued)
        return;
    isQueued = true;
    DirtyGraphics().emplace_back(this);
    UiFrame::Ensure();
}

void Graphic::Rebuild() {
    isDirty = false;
    builtMesh.Clear();
    OnPopulateMesh(builtMesh);
    // Modifiers run in component order, each on the result of the one before.
    for (const auto& component : gameObject().Components())
        if (auto* modifier = dynamic_cast<IMeshModifier*>(component.get()); modifier && component->IsActiveAndEnabled())
            modifier->ModifyMesh(builtMesh);
}

void Graphic::RebuildDirty() {
    // The queue is taken out first, so a graphic marked during a rebuild joins the next round and
    // does not disturb this loop.
    std::vector<Ref<Graphic>> pending = std::move(DirtyGraphics());
    DirtyGraphics().clear();
    for (const Ref<Graphic>& item : pending) {
        Graphic* graphic = item.Get();
        if (!graphic)
            continue;
        graphic->isQueued = false;
        // An inactive graphic stays dirty and is built when mesh() asks for it.
        if (graphic->isDirty && graphic->IsActiveAndEnabled())
            graphic->Rebuild();
    }
}

void Graphic::OnPopulateMesh(UIMesh& target) {
    Rect area = rectTransform().rect();
    Color shade = tint;
    target.AddVert({area.xMin(), area.yMin(), 0}, shade, {0, 0});
    target.AddVert({area.xMin(), area.yMax(), 0}, shade, {0, 1});
    target.AddVert({area.xMax(), area.yMax(), 0}, shade, {1, 1});
    target.AddVert({area.xMax(), area.yMin(), 0}, shade, {1, 0});
    target.AddTriangle(0, 1, 2);
    target.AddTriangle(2, 3, 0);
}
