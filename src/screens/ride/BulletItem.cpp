/*
 * Flies one text label across a lane with a linear tween and reports its landing. Init measures
 * the text, works out both ends of the path and starts the tween; each tween step stores the
 * progress, from which Resume rebuilds the rest of the flight after Pause has killed the tween.
 * hasFlight and paused guard those two calls, so a repeated or stray one does nothing.
 */
#include "screens/ride/BulletItem.h"

#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/ViewBinder.h"

void BulletItem::BindFields(ViewBinder& binder) {
    binder.Bind("txt_comment", txt_comment);
    binder.Bind("rect_bg", rect_bg);
    binder.Bind("csf_fitter", csf_fitter);
}

void BulletItem::OnDestroy() { descr.Kill(); }

void BulletItem::place(float x) {
    if (RectTransform* rect = gameObject().GetComponent<RectTransform>())
        rect->SetAnchoredPosition({x, 0});
    else
        gameObject().transform.localPosition = {x, 0, 0};
}

void BulletItem::Park() {
    descr.Kill();
    hasFlight = false;
    paused = false;
    if (RectTransform* rect = gameObject().GetComponent<RectTransform>())
        rect->SetAnchoredPosition({PARKED, PARKED});
    gameObject().transform.localPosition = {PARKED, PARKED, PARKED};
}

void BulletItem::Init(const std::string& text, float travel, float laneWidth, std::function<void()> landed) {
    if (text.empty())
        return;
    Text* label = txt_comment.Get();
    if (label)
        label->SetText(text);
    if (ContentSizeFitter* fitter = csf_fitter.Get())
        fitter->SetLayoutAlongAxis(0);
    const float textWidth = label ? label->preferredWidth() : 0;
    if (RectTransform* background = rect_bg.Get())
        background->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, textWidth + BACKGROUND_PADDING);
    // Half the lane plus half the padded background, so the label starts and ends just outside
    // when both are centred. Text 200 wide in a lane of 1000 gives (200 + 1000 + 60) / 2 = 630, a
    // flight from 630 to -630.
    const float half = (textWidth + laneWidth + BACKGROUND_PADDING) / 2;
    startX = half;
    endX = -half;
    progress = 0;
    onLand = std::move(landed);
    hasFlight = true;
    paused = false;
    place(startX);
    flightTime = travel + Random::Range(0.0f, MAX_EXTRA_TRAVEL);
    startTween(0, flightTime, Random::Range(0.0f, MAX_START_DELAY));
}

void BulletItem::startTween(float from, float seconds, float delay) {
    descr.Kill();
    // Linear, so that a pause can take the flight up again from where it stood.
    descr = Tweens::Value(*this, from, 1, seconds,
                          [this](float value) {
                              progress = value;
                              place(startX + (endX - startX) * value);
                          })
                .SetEase(Ease::Linear)
                .SetDelay(delay)
                .OnComplete([this] { onLanded(); });
}

void BulletItem::onLanded() {
    hasFlight = false;
    // Taken out of the member before the call, so the callback may start a new flight on this item
    // without replacing the function that is running.
    std::function<void()> landed = std::move(onLand);
    onLand = {};
    if (landed)
        landed();
}

void BulletItem::Pause() {
    if (!hasFlight || paused)
        return;
    paused = true;
    descr.Kill();
}

void BulletItem::Resume() {
    if (!hasFlight || !paused)
        return;
    paused = false;
    // Only the remaining share of the time is used, which keeps the speed: an 8 second flight
    // paused at 0.25 takes 6 more seconds. The start delay is not repeated.
    startTween(progress, flightTime * (1 - progress), 0);
}
