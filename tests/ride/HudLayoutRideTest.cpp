/*
 * Runs the ride's HUD at every display size in DISPLAYS, in each solo mode and in the promotion
 * race, and expects the layout check to report no faults. Both tests set the screen size first,
 * ride for some seconds so the readouts fill, then compare the list of faults with an empty one,
 * so a failure prints the faults themselves. The screen size is static and outlives a test, so
 * both fixtures put it back when they end.
 */
#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "HudRideTest.h"
#include "PromotionRaceTest.h"
#include "platform/ui/Screen.h"
#include "support/TextLayout.h"

namespace {

using namespace std::chrono_literals;

class HudLayoutRideTest : public HudRideTest, public testing::WithParamInterface<std::tuple<GameType, DisplaySize>> {
protected:
    // Done in the destructor so that the size is put back even when a fatal assertion ends the
    // test early.
    ~HudLayoutRideTest() override { Screen::SetSize(1920, 1080); }
};

TEST_P(HudLayoutRideTest, NoTwoTextsOfTheHudOverlapAndEachLiesOnTheDisplay) {
    const auto [type, display] = GetParam();
    Screen::SetSize(display.width, display.height);
    RideToTheCountDownEnd(type);
    StepFor(3s);
    EXPECT_EQ(TextLayoutFaults(Hud().gameObject(), display), std::vector<std::string>{});
}

std::string LayoutName(const testing::TestParamInfo<std::tuple<GameType, DisplaySize>>& param) {
    const auto& [type, display] = param.param;
    // The test framework takes only letters, digits and underscores in these names and wants each
    // one unique, hence mode and size together, ending for instance in _1920x1080.
    return ToString(type) + "_" + std::to_string(display.width) + "x" + std::to_string(display.height);
}

INSTANTIATE_TEST_SUITE_P(SoloModes, HudLayoutRideTest,
                         testing::Combine(testing::ValuesIn(SOLO_MODES), testing::ValuesIn(DISPLAYS)), LayoutName);

// The race board's rows of other riders show the time gap where the user's row shows the speed.
class RaceBoardLayoutTest : public PromotionRaceTest, public testing::WithParamInterface<DisplaySize> {
protected:
    ~RaceBoardLayoutTest() override { Screen::SetSize(1920, 1080); }
};

TEST_P(RaceBoardLayoutTest, ThePromotionRaceHudShowsNoTwoTextsOverEachOther) {
    const DisplaySize display = GetParam();
    Screen::SetSize(display.width, display.height);
    RaceToTheStart();
    StepFor(5s);
    GameObject* hud = GameObject::Find("GameUI");
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(TextLayoutFaults(*hud, display), std::vector<std::string>{});
}

std::string DisplayName(const testing::TestParamInfo<DisplaySize>& param) {
    return std::to_string(param.param.width) + "x" + std::to_string(param.param.height);
}

INSTANTIATE_TEST_SUITE_P(Displays, RaceBoardLayoutTest, testing::ValuesIn(DISPLAYS), DisplayName);

} // namespace
