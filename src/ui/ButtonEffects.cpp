/*
 * Animates a texture offset in an endless coroutine, begun in Start and ended once the image is
 * gone.
 */
#include "ui/ButtonEffects.h"

#include "platform/core/Awaitables.h"
#include "platform/ui/Image.h"
#include "platform/ui/ViewBinder.h"

namespace {

constexpr float TICK_SECONDS = 0.001f; // Less than a frame: one step a frame.

} // namespace

void ButtonEffects::BindFields(ViewBinder& binder) { binder.Bind("btnIma", btnIma); }

void ButtonEffects::Start() { StartCoroutine(Shine()); }

Task ButtonEffects::Shine() {
    while (btnIma) {
        float v = 1;
        co_await WaitForSeconds(TICK_SECONDS);
        // Going from 1 to -1 by 0.02 takes about 100 steps, so the sweep's length depends on the
        // frame rate.
        do {
            v -= STEP;
            if (Image* image = btnIma.Get())
                image->material.SetTextureOffset(SHINE_TEXTURE, {0, v});
            co_await WaitForSeconds(TICK_SECONDS);
        } while (v > -1);
        co_await WaitForSeconds(REST_SECONDS);
    }
}
