/*
 * Shows one step of a guide by cutting the hole in the mask, setting the text and placing the
 * frame beside the hole. The mask works out the hole's bounds, and the frame's position is derived
 * from them, so the mask must be set first. A step outside the list ends the guide.
 */
#include "ui/Guide.h"

#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/ViewBinder.h"
#include "ui/HighlightMask.h"

void Guide::BindFields(ViewBinder& binder) {
    StepGuide::BindFields(binder);
    binder.Bind("mask", mask);
    binder.Bind("frame", frame);
    binder.Bind("guide", guide);
    binder.List<GuideStep>("steps", steps, [](ViewBinder& item, GuideStep& step) {
        item.Bind("mask", step.mask);
        item.Value("content", step.content);
    });
}

void Guide::UpdateStep(int step) {
    HighlightMask* dimmer = mask.Get();
    // A negative step ends the guide just as one past the last does; the hole and the text are
    // cleared before the object is destroyed.
    if (step < 0 || step >= static_cast<int>(steps.size())) {
        if (dimmer)
            dimmer->SetMask(nullptr);
        if (Text* text = guide.Get())
            text->SetText("");
        Object::Destroy(gameObject());
        return;
    }
    const GuideStep& current = steps[static_cast<std::size_t>(step)];
    if (dimmer)
        dimmer->SetMask(current.mask.Get());
    if (Text* text = guide.Get())
        text->SetText(current.content);
    RectTransform* box = frame.Get();
    if (!box || !dimmer)
        return;
    // The frame goes beside the hole on the side towards the mask's origin, mirrored on the left.
    Vector2 centre = dimmer->Bounds().center();
    float holeWidth = dimmer->Bounds().size().x;
    Rect area = box->rect();
    bool isLeftHalf = centre.x <= 0;
    // Hole centre -200, hole width 100 and frame width 300 give -200 + 50 + 150 + 10 = 10. With a
    // centred pivot the frame's left edge is then at -140, FRAME_GAP right of the hole's edge at
    // -150.
    float x = isLeftHalf ? centre.x + holeWidth / 2 + area.width / 2 + FRAME_GAP
                         : centre.x - holeWidth / 2 - area.width / 2 - FRAME_GAP;
    box->SetAnchoredPosition({x, centre.y + area.height / 2});
    box->gameObject().transform.SetLocalEulerAngles(isLeftHalf ? Vector3{0, 0, 6} : Vector3{0, -180, 6});
    // The half turn about y matches the frame's, so text inside the mirrored frame still reads the
    // right way round.
    if (Text* text = guide.Get())
        text->gameObject().transform.SetLocalEulerAngles(isLeftHalf ? Vector3{0, 0, 0} : Vector3{0, 180, 0});
}
