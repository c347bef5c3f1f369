#pragma once

#include "platform/core/Component.h"
#include "platform/core/Task.h"

class Text;

// Counts a label from the whole number it shows to a new value, in steps 0.1 s apart, then grows
// it to 1.2 times for a moment. Added to the label's object by the readout that counts it; a new
// count stops the running one and starts from the value on show.
class LabelCount final : public Component {
public:
    static constexpr float STEP_SECONDS = 0.1f;

    // Finds or adds the count of the label's object.
    static LabelCount& Of(Text& label);
    // The whole number the label shows (0 when it shows none).
    static int Shown(const Text& label);

    // Starts a count to end in the given number of steps; nothing when the label shows it already.
    void CountTo(int end, int steps);
    // A random number of steps, 5 to 14.
    static int RandomSteps();

private:
    Task count(int start, int end, int steps);

    Coroutine counting;
};
