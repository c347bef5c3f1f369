/*
 * Draws one chart bar by growing a rectangle from zero to a share of its full height. Awake has to
 * measure that height before InitItem runs, because InitItem flattens the rectangle and later
 * works from the stored value. InitColor is independent of both.
 */
#include "screens/home/ChartItem.h"

#include <algorithm>

#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Tween.h"
#include "platform/ui/ViewBinder.h"
#include "ui/Gradient.h"

void ChartItem::BindFields(ViewBinder& binder) {
    binder.Bind("txt_title", txt_title);
    binder.Bind("rect_percentage", rect_percentage);
    binder.Bind("gradient", gradient);
}

void ChartItem::Awake() {
    if (const RectTransform* bar = rect_percentage.Get())
        height = bar->rect().height;
}

void ChartItem::InitItem(const std::string& label, float percentage) {
    if (Text* title = txt_title.Get()) {
        if (auto* place = title->gameObject().GetComponent<RectTransform>())
            place->SetAnchoredPosition({0, 35});
        title->SetText(label);
    }
    RectTransform* bar = rect_percentage.Get();
    if (!bar)
        return;
    const float width = bar->rect().width;
    bar->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, 0);
    if (percentage == 0)
        return;
    // With a height of 200, a share of 0.5 grows to 100, and a share of 1.3 is capped at 200.
    const float target = height * std::min(percentage, 1.0f);
    // The callback holds a Ref and checks it at each step, since the rectangle may go away during
    // the animation.
    Tweens::Value(*this, 0, target, GROW_SECONDS, [bar = Ref<RectTransform>(bar), width](float grown) {
        if (RectTransform* shown = bar.Get()) {
            shown->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, width);
            shown->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, grown);
        }
    });
}

void ChartItem::InitColor(Color start, Color end) {
    if (Gradient* colours = gradient.Get())
        colours->SetColor(start, end);
}
