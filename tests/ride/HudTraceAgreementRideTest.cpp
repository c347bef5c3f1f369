/*
 * Checks in each solo mode that the HUD's trace tells the same figures as its display. The test
 * waits for a new readout line, splits it with Parse and at once compares the parts with the HUD's
 * texts, before another step can change them. Twenty lines are compared in each mode.
 */
#include <chrono>
#include <regex>
#include <string>
#include <vector>

#include "HudRideTest.h"
#include "platform/ui/Text.h"
#include "ui/ScreenSnapshot.h"

namespace {

using namespace std::chrono_literals;

class HudTraceAgreementRideTest : public HudRideTest, public testing::WithParamInterface<GameType> {};

// The figures of one readout line: rpm, target, slope, speed, distance, level.
struct Readout {
    std::string rpm, target, slope, speed, km, level;
};

// Gives the figures as written, so they compare as text. The line "hud 00:01:05 | 82 rpm, target
// 90 | slope -1.5% | 31.2 km/h | 0.45 km | 180 W | 95 kcal | level 4 (asked 6) | hr 120" gives 82,
// 90, -1.5, 31.2, 0.45 and 4. A line of another form gives empty fields, which the caller detects
// by the empty rpm.
Readout Parse(const std::string& line) {
    static const std::regex READOUT(
        R"(^hud \d\d:\d\d:\d\d \| (\d+) rpm, target (\d+) \| slope (-?[\d.]+)% \| )"
        R"(([\d.]+) km/h \| ([\d.]+) km \| \d+ W \| \d+ kcal \| level (\d+)(?: \(asked -?\d+\))? \| hr \d+$)");
    std::smatch match;
    if (!std::regex_match(line, match, READOUT))
        return {};
    return {match[1], match[2], match[3], match[4], match[5], match[6]};
}

TEST_P(HudTraceAgreementRideTest, EachReadoutLineNamesWhatTheHudShowsInTheSameFrame) {
    const GameType type = GetParam();
    RideToTheCountDownEnd(type);
    const bool isCourseReadout = type != GameType::Training;
    const std::string rpmLabel = isCourseReadout ? "courseCadence/rpm/value" : "cadence/rpm/value";
    int compared = 0;
    int targetsCompared = 0;
    // Starts from the lines already traced, so that the first one compared is new and belongs to
    // the current frame.
    for (std::size_t seen = TracedWith("hud 00:").size(); compared < 20;) {
        ASSERT_TRUE(StepUntil([&] { return TracedWith("hud 00:").size() > seen; }, 5s));
        const std::vector<std::string> lines = TracedWith("hud 00:");
        seen = lines.size();
        const std::string& line = lines.back();
        const Readout traced = Parse(line);
        ASSERT_FALSE(traced.rpm.empty()) << "a readout line of the documented form: " << line;
        SCOPED_TRACE(line);
        EXPECT_EQ(TextOf("GameUI", "body/speed/value"), traced.speed);
        EXPECT_EQ(TextOf("GameUI", "body/level/value"), traced.level);
        EXPECT_EQ(TextOf("GameUI", rpmLabel), traced.rpm);
        if (isCourseReadout) {
            EXPECT_EQ(TextOf("GameUI", "courseCadence/slope/value"), traced.slope);
            // A target being counted to shows its last value once the count ends, as pictures wait for.
            if (type != GameType::FTP && ScreenSnapshot::UnsettledCount() == 0) {
                EXPECT_EQ(TextOf("GameUI", "courseCadence/target/value"), traced.target);
                ++targetsCompared;
            }
        }
        const double km = Controller().User()->realDistance / 1000;
        // Allows for rounding in the line: 1.237 km traced as 1.24 is off by 0.003 and passes,
        // 1.25 is off by 0.013 and fails.
        EXPECT_NEAR(std::stod(traced.km), km, 0.006) << "the distance ridden";
        ++compared;
    }
    if (type == GameType::Course) {
        // Targets are skipped while a count runs, so this makes sure that a course compared at
        // least one.
        EXPECT_GT(targetsCompared, 0);
    }
    // The load level's first value is traced with what it is made of.
    EXPECT_FALSE(TracedWith("hud load level ").empty());
}

std::string ModeName(const testing::TestParamInfo<GameType>& mode) { return ToString(mode.param); }

INSTANTIATE_TEST_SUITE_P(SoloModes, HudTraceAgreementRideTest, testing::ValuesIn(SOLO_MODES), ModeName);

} // namespace
