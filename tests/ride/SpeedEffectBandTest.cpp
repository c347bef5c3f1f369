/*
 * Plays short runs of pedalling frames through SpeedEffect::IsShownAfter and checks the shown flag
 * after each frame. The rule takes the previous flag as input, so the order of the frames in a
 * case matters.
 */
#include <vector>

#include <gtest/gtest.h>

#include "ride/SpeedEffect.h"

namespace {

TEST(SpeedEffectBandTest, ShowsFromHighCadenceAndHidesOnlyBelowTheBandOrAtTheFinish) {
    struct Frame {
        int cadence; // rpm
        bool isOver;
        bool isShown;
    };
    struct Case {
        const char* what;
        std::vector<Frame> frames;
    };
    const Case cases[] = {
        {"rising and falling through the band",
         {{85, false, false}, {95, false, false}, {105, false, true}, {95, false, true}, {85, false, false}}},
        {"the band's edges from hidden",
         {{89, false, false}, {90, false, false}, {100, false, false}, {101, false, true}}},
        {"the band's edges from shown",
         {{101, false, true}, {100, false, true}, {90, false, true}, {89, false, false}}},
        {"finishing while pedalling hard", {{110, false, true}, {110, true, false}, {95, true, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A case starts hidden and feeds each result into the next call. Between 90 and 100 rpm
        // the flag keeps its last value unless the ride is over, so 95 gives false on the way up
        // and true after 105.
        bool isShown = false;
        for (const Frame& frame : c.frames) {
            SCOPED_TRACE(frame.cadence);
            isShown = SpeedEffect::IsShownAfter(isShown, frame.cadence, frame.isOver);
            EXPECT_EQ(isShown, frame.isShown);
        }
    }
}

} // namespace
