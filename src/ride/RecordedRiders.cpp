/*
 * Checks a record sample by sample and returns the reason for the first fault found, or null when
 * a replay can follow it.
 */
#include "ride/RecordedRiders.h"

#include <cmath>

const char* RecordedRiders::Refusal(const NPCData& record) {
    if (record.datas.empty())
        return SAMPLELESS_RIDER_STANDS ? nullptr : "no samples";
    float last = 0;
    for (const DataItem& sample : record.datas) {
        if (!std::isfinite(sample.speed) || sample.speed < 0 || sample.speed > GameRole::MAX_SPEED)
            return "a sample's speed is no speed";
        // Times must rise strictly from above 0: timers 1, 2, 2 are refused at the third sample.
        if (!std::isfinite(sample.timer) || sample.timer <= last)
            return "samples out of order";
        last = sample.timer;
    }
    return nullptr;
}
