/*
 * Draws a shade with a hole in it. computeHole converts the four corners of the target into this
 * mask's local space and keeps them in bounds, and OnPopulateMesh builds the mesh around them. The
 * corners are worked out at Start and in SetMask only, so a target that moves afterwards needs
 * another SetMask.
 */
#include "ui/HighlightMask.h"

#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScreenSpace.h"
#include "platform/ui/ViewBinder.h"

void HighlightMask::BindFields(ViewBinder& binder) {
    Color shade = color();
    binder.Value("color", shade);
    SetColor(shade);
    binder.Value("raycastTarget", raycastTarget);
    binder.Bind("mask", mask);
}

void HighlightMask::Start() {
    // A target bound by the template has not passed through SetMask, so its hole is computed here.
    if (mask) {
        computeHole();
        Rebuild();
    }
}

void HighlightMask::SetMask(RectTransform* target) {
    mask = Ref<RectTransform>(target);
    // Without a target the old bounds stay, but the mesh ignores them while mask is empty.
    if (target)
        computeHole();
    Rebuild();
}

void HighlightMask::computeHole() {
    RectTransform* target = mask.Get();
    if (!target)
        return;
    Canvas* canvas = Canvas::RootCanvasOf(gameObject());
    Camera* camera = canvas ? canvas->EventCamera() : nullptr;
    Vector3 local = target->LocalPosition();
    Rect area = target->rect();
    GameObject* parent = target->gameObject().parent();
    // Corners are converted one at a time through world and screen space, since target and mask
    // may have different parents and scales.
    auto toMask = [&](float x, float y) {
        Vector3 inParent{local.x + x, local.y + y, local.z};
        Vector3 world = parent ? parent->transform.TransformPoint(inParent) : inParent;
        Vector2 screen = ScreenSpace::WorldToScreenPoint(camera, world);
        Vector2 inMask;
        ScreenSpace::ScreenPointToLocalPointInRectangle(rectTransform(), screen, camera, inMask);
        return inMask;
    };
    bounds.leftTop = toMask(area.xMin(), area.yMax());
    bounds.rightTop = toMask(area.xMax(), area.yMax());
    bounds.leftBottom = toMask(area.xMin(), area.yMin());
    bounds.rightBottom = toMask(area.xMax(), area.yMin());
}

void HighlightMask::OnPopulateMesh(UIMesh& target) {
    Log::Debug("OnPopulateMesh");
    if (!mask) {
        Graphic::OnPopulateMesh(target);
        return;
    }
    Rect area = rectTransform().rect();
    Color shade = color();
    auto vertex = [&](Vector2 at) { target.AddVert({at.x, at.y, 0}, shade); };
    // Vertices 0 to 3 are the outer corners and 4 to 7 the hole's, both in the order left bottom,
    // left top, right top, right bottom. The triangle indices below depend on this order.
    vertex({area.xMin(), area.yMin()});
    vertex({area.xMin(), area.yMax()});
    vertex({area.xMax(), area.yMax()});
    vertex({area.xMax(), area.yMin()});
    vertex(bounds.leftBottom);
    vertex(bounds.leftTop);
    vertex(bounds.rightTop);
    vertex(bounds.rightBottom);
    // Two triangles fill each side between the outer and inner corners: left, top, right, then
    // bottom. No triangle joins just 4, 5, 6 and 7, which leaves the hole open.
    target.AddTriangle(0, 1, 4);
    target.AddTriangle(1, 4, 5);
    target.AddTriangle(1, 5, 2);
    target.AddTriangle(2, 5, 6);
    target.AddTriangle(2, 6, 3);
    target.AddTriangle(6, 3, 7);
    target.AddTriangle(4, 7, 3);
    target.AddTriangle(0, 4, 3);
}
