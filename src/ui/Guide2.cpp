/*
 * Shows the overlay of one step and moves it onto the centre of that step's mark. The position
 * travels from the mark's parent through world and screen space into the guide's own rectangle,
 * because the two may sit in different hierarchies. A step outside the list destroys the guide.
 */
#include "ui/Guide2.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScreenSpace.h"
#include "platform/ui/ViewBinder.h"
#include "ui/UIViewRoot.h"

void Guide2::BindFields(ViewBinder& binder) {
    StepGuide::BindFields(binder);
    binder.List<GuideStep>("steps", steps, [](ViewBinder& item, GuideStep& step) {
        item.Bind("target", step.target);
        item.Bind("mark", step.mark);
    });
}

void Guide2::onClick() {
    if (UIViewRoot* root = UIViewRoot::Instance())
        root->OnClick();
    StepGuide::onClick();
}

void Guide2::UpdateStep(int step) {
    // Every overlay is hidden first, so the former step's one disappears whichever step comes
    // next, even when the guide ends.
    for (const GuideStep& each : steps)
        if (GameObject* target = each.target.Get())
            target->SetActive(false);
    if (step < 0 || step >= static_cast<int>(steps.size())) {
        Object::Destroy(gameObject());
        return;
    }
    const GuideStep& current = steps[static_cast<std::size_t>(step)];
    GameObject* target = current.target.Get();
    if (!target)
        return;
    target->SetActive(true);
    RectTransform* mark = current.mark.Get();
    if (!mark)
        return;
    Canvas* canvas = Canvas::RootCanvasOf(gameObject());
    // The same camera must serve both conversions below, or the point would not come back at the
    // mark. Without a canvas it is null.
    Camera* camera = canvas ? canvas->EventCamera() : nullptr;
    Vector3 local = mark->LocalPosition();
    Vector2 centre = mark->rect().center();
    // The rectangle's centre is measured from the pivot, so it is added to the local position: a
    // mark at (100, 50) with its centre at (0, -20) gives (100, 30) in its parent.
    Vector3 inParent{local.x + centre.x, local.y + centre.y, local.z};
    GameObject* parent = mark->gameObject().parent();
    Vector3 world = parent ? parent->transform.TransformPoint(inParent) : inParent;
    Vector2 screen = ScreenSpace::WorldToScreenPoint(camera, world);
    Vector2 inGuide;
    // When the point can't be projected, the overlay stays visible at its former place.
    if (!ScreenSpace::ScreenPointToLocalPointInRectangle(RectTransform::Of(gameObject()), screen, camera, inGuide))
        return;
    // Only x and y follow the mark; the overlay keeps its own depth.
    if (RectTransform* rect = target->GetComponent<RectTransform>())
        rect->SetLocalPosition({inGuide.x, inGuide.y, rect->LocalPosition().z});
    else
        target->transform.localPosition = {inGuide.x, inGuide.y, target->transform.localPosition.z};
}
