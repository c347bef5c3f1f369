/*
 * SetData starts a tween that grows the bar, and Update reads the bar's height back every frame to
 * pick its colour. The two share only the bar's rectangle, so the colour passes through the lower
 * bands as the bar grows.
 */
#include "screens/ride/PercentItem.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Tween.h"
#include "platform/ui/ViewBinder.h"

void PercentItem::BindFields(ViewBinder& binder) { binder.Bind("percentIma", percentIma); }

const Color* PercentItem::ColorOf(float fill) {
    // Each bound belongs to the band above it: a fill of 0.6f is already MIDDLE.
    if (fill < 0.6f)
        return &LOW;
    if (fill < 0.8f)
        return &MIDDLE;
    if (fill < 0.9f)
        return &HIGH;
    if (fill <= 1)
        return &FULL;
    return nullptr;
}

void PercentItem::SetData(float rate) {
    Image* bar = percentIma.Get();
    RectTransform* frame = gameObject().GetComponent<RectTransform>();
    RectTransform* barRect = bar ? bar->gameObject().GetComponent<RectTransform>() : nullptr;
    if (!frame || !barRect)
        return;
    const Rect item = frame->rect();
    const float from = barRect->rect().height;
    // A rate of 0.5 on an item 200 high grows the bar to 100.
    const float to = std::min(std::max(rate, 0.0f), 1.0f) * item.height;
    Ref<RectTransform> grown(barRect);
    Tweens::Value(*this, from, to, GROW_SECONDS, [grown, width = item.width](float height) {
        if (RectTransform* shown = grown.Get())
            shown->SetSizeDelta({width, height});
    });
}

void PercentItem::Update() {
    Image* bar = percentIma.Get();
    RectTransform* frame = gameObject().GetComponent<RectTransform>();
    RectTransform* barRect = bar ? bar->gameObject().GetComponent<RectTransform>() : nullptr;
    // The height test keeps the division below from a zero divisor.
    if (!frame || !barRect || !(frame->rect().height > 0))
        return;
    const float fill = barRect->rect().height / frame->rect().height;
    // A fill of 0 gets a 5-high stub, yet is still coloured LOW this frame.
    if (fill == 0)
        barRect->SetSizeDelta({frame->rect().width, EMPTY_HEIGHT});
    if (const Color* colour = ColorOf(fill))
        bar->SetColor(*colour);
}
