/*
 * Checks that GetLevel turns the grade texts from "E" to "SSS+" into ranks 1 to 12 in either
 * letter case, and gives 0 for empty, unknown or space-led text.
 */
#include <gtest/gtest.h>

#include "server/SmallConfigs.h"

namespace {

TEST(ConfigLevelRankTest, RanksGradeTextsIgnoringCase) {
    struct Case {
        const char* grade;
        std::int32_t rank;
    };
    const Case CASES[] = {{"E", 1},     {"D", 2},  {"C", 3},  {"B", 4},    {"A", 5},    {"A+", 6},
                          {"S", 7},     {"S+", 8}, {"SS", 9}, {"SS+", 10}, {"SSS", 11}, {"SSS+", 12},
                          {"sss+", 12}, {"a+", 6}, {"", 0},   {"F", 0},    {"S++", 0},  {" A", 0}};
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.grade);
        EXPECT_EQ(Configs::Level::GetLevel(c.grade), c.rank);
    }
}

} // namespace
