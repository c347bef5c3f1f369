/*
 * Moves a canvas group's alpha towards the target by a step scaled to each frame's time.
 */
#include "ui/AlphaGroup.h"

#include <algorithm>

#include "platform/core/Awaitables.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/ViewBinder.h"

void AlphaGroup::BindFields(ViewBinder& binder) {
    binder.Value("alpha", alpha);
    binder.Value("alphaSpeed", alphaSpeed);
}

void AlphaGroup::Awake() { cg = Ref<CanvasGroup>(gameObject().GetComponent<CanvasGroup>()); }

Task AlphaGroup::Fade() {
    while (CanvasGroup* group = cg.Get()) {
        if (group->alpha == alpha)
            co_return;
        float stepSize = alphaSpeed * Time::deltaTime();
        // The min and max stop the step at the target, so the equality test above can end the
        // loop: from 0.99 towards 1, a step of 0.03 gives exactly 1.
        group->alpha =
            group->alpha < alpha ? std::min(alpha, group->alpha + stepSize) : std::max(alpha, group->alpha - stepSize);
        co_await NextFrame();
    }
}
