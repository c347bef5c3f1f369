/*
 * Animates a number label with a coroutine that writes one value per step and then pulses the
 * label's size. CountTo reads its starting point from the label's own text, so no separate record
 * of the current value is kept.
 */
#include "screens/ride/LabelCount.h"

#include <cmath>
#include <cstdlib>

#include <fmt/format.h>

#include "platform/core/Awaitables.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/ui/Text.h"
#include "platform/ui/Tween.h"
#include "ui/ScreenSnapshot.h"

LabelCount& LabelCount::Of(Text& label) {
    if (LabelCount* found = label.gameObject().GetComponent<LabelCount>())
        return *found;
    return label.gameObject().AddComponent<LabelCount>();
}

// atoi reads only the leading number: "12 km" gives 12.
int LabelCount::Shown(const Text& label) { return std::atoi(label.PlainText().c_str()); }

int LabelCount::RandomSteps() { return Random::Range(5, 15); }

void LabelCount::CountTo(int end, int steps) {
    Text* label = gameObject().GetComponent<Text>();
    if (!label)
        return;
    const int start = Shown(*label);
    if (start == end)
        return;
    StopCoroutine(counting);
    // At least one step is needed, because the step size is a division by steps.
    counting = StartCoroutine(count(start, end, std::max(1, steps)));
}

Task LabelCount::count(int start, int end, int steps) {
    // A picture waits for the last value; released also when the count is stopped.
    const ScreenSnapshot::Unsettled unsettled;
    const float delta = static_cast<float>(end - start) / static_cast<float>(steps);
    float value = static_cast<float>(start);
    for (int step = 0; step < steps; ++step) {
        value += delta;
        // Going from 10 to 16 in 3 steps shows 12, 14, 16; the last step writes end itself, so
        // rounding errors cannot leave it short.
        if (Text* label = gameObject().GetComponent<Text>())
            label->SetText(fmt::format("{:.0f}", step == steps - 1 ? static_cast<float>(end) : value));
        co_await WaitForSeconds(STEP_SECONDS);
    }
    // Tweens left from an earlier count would fight over the scale.
    Tweens::Kill(gameObject());
    Tweens::Scale(gameObject(), {1.2f, 1.2f, 1.2f}, 1);
    Tweens::Scale(gameObject(), {1, 1, 1}, 1).SetDelay(1.3f);
}
