/*
 * Pins the formatting and grading rules of the course and FTP result screens without a ride or an
 * open screen. Each test feeds a table of inputs to static functions and compares the outcome,
 * with SCOPED_TRACE naming the input that failed. The tables hold values at or beside the limits,
 * so a limit that moves, or a comparison that changes between < and <=, breaks a row.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "screens/ride/CourseResultUI.h"
#include "screens/ride/FTPResultUI.h"
#include "screens/ride/PercentItem.h"
#include "server/SmallConfigs.h"

namespace {

// Numbered rates make the merging visible: a whole number in the result is an untouched step, a
// half is the mean of two neighbours.
std::vector<float> Numbered(int count) {
    std::vector<float> rates;
    for (int i = 1; i <= count; ++i)
        rates.push_back(static_cast<float>(i));
    return rates;
}

TEST(ResultScreenRulesTest, TheBarsMergePairsFromTheFrontToThirtyAndDropWhatIsPastSixty) {
    struct Case {
        int steps;
        std::vector<float> expected;
    };
    // 31 steps are one too many for 30 bars, so one pair merges: (1 + 2) / 2 = 1.5, and 3 to 31
    // follow as 29 single bars.
    std::vector<float> of31 = {1.5f};
    for (int i = 3; i <= 31; ++i)
        of31.push_back(static_cast<float>(i));
    // 45 steps are 15 too many, so 15 pairs merge into 1.5, 3.5 and on to 29.5, and steps 31 to 45
    // stay single.
    std::vector<float> of45;
    for (int i = 0; i < 15; ++i)
        of45.push_back(static_cast<float>(2 * i + 1) + 0.5f);
    for (int i = 31; i <= 45; ++i)
        of45.push_back(static_cast<float>(i));
    // At 60 steps all pairs merge, 1.5 to 59.5; 70 steps give the same bars because 61 to 70 are
    // dropped.
    std::vector<float> of70;
    for (int i = 0; i < 30; ++i)
        of70.push_back(static_cast<float>(2 * i + 1) + 0.5f);
    const Case CASES[] = {{0, {}}, {1, {1}}, {30, Numbered(30)}, {31, of31}, {45, of45}, {60, of70}, {70, of70}};
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.steps);
        EXPECT_EQ(CourseResultUI::BaiFenZhi(Numbered(c.steps)), c.expected);
    }
}

TEST(ResultScreenRulesTest, TheHitRateKeepsItsDecimalsInTheSmallerCyanStyle) {
    const std::pair<float, const char*> CASES[] = {
        {85.05f, "85.<color=#29F7FF><size=40>05</size></color>%"},
        {0, "0.<color=#29F7FF><size=40>00</size></color>%"},
        {100, "100.<color=#29F7FF><size=40>00</size></color>%"},
        {66.666f, "66.<color=#29F7FF><size=40>67</size></color>%"},
    };
    for (const auto& [percent, text] : CASES) {
        SCOPED_TRACE(percent);
        EXPECT_EQ(CourseResultUI::CountText(percent), text);
    }
    // A float rate times 100 need not be exactly 85.05, so the rounding to two decimals has to
    // absorb the difference.
    EXPECT_EQ(CourseResultUI::CountText(0.8505f * 100), CASES[0].second) << "a pass rate of 0.8505";
}

TEST(ResultScreenRulesTest, TheCoolDownReadsInMinutesAndSeconds) {
    // Seconds are cut, not rounded, so 59.9 stays 59, and a negative remainder reads as zero.
    const std::pair<float, const char*> CASES[] = {{90, "1分30秒"}, {0, "0分0秒"}, {59.9f, "0分59秒"}, {-3, "0分0秒"}};
    for (const auto& [seconds, text] : CASES) {
        SCOPED_TRACE(seconds);
        EXPECT_EQ(CourseResultUI::CoolText(seconds), text);
    }
}

TEST(ResultScreenRulesTest, ABarsColourFollowsItsFill) {
    // A limit belongs to the higher colour: 0.59 is LOW, 0.6 already MIDDLE. A fill above 1 yields
    // null, which a caller must expect.
    const std::pair<float, const Color*> CASES[] = {
        {0, &PercentItem::LOW},        {0.59f, &PercentItem::LOW}, {0.6f, &PercentItem::MIDDLE},
        {0.79f, &PercentItem::MIDDLE}, {0.8f, &PercentItem::HIGH}, {0.89f, &PercentItem::HIGH},
        {0.9f, &PercentItem::FULL},    {1, &PercentItem::FULL},    {1.2f, nullptr},
    };
    for (const auto& [fill, colour] : CASES) {
        SCOPED_TRACE(fill);
        EXPECT_EQ(PercentItem::ColorOf(fill), colour);
    }
}

TEST(ResultScreenRulesTest, EachPassRateHasItsLetterItsRankAndTheColourOfItsLetter) {
    struct Case {
        float rating;
        const char* text;
        int rank;
        Color colour;
    };
    // Letters are finer than colours: the S letters, from 0.75 up, share one colour, and so do A+
    // and A.
    const Case CASES[] = {
        {1, "SSS+", 12, Configs::Level::S},    {0.98f, "SSS+", 12, Configs::Level::S},
        {0.97f, "SSS", 11, Configs::Level::S}, {0.9f, "SS+", 10, Configs::Level::S},
        {0.85f, "SS", 9, Configs::Level::S},   {0.8f, "S+", 8, Configs::Level::S},
        {0.75f, "S", 7, Configs::Level::S},    {0.74f, "A+", 6, Configs::Level::A},
        {0.6f, "A", 5, Configs::Level::A},     {0.5f, "B", 4, Configs::Level::B},
        {0.4f, "C", 3, Configs::Level::C},     {0.3f, "D", 2, Configs::Level::D},
        {0.29f, "E", 1, Configs::Level::E},    {0, "E", 1, Configs::Level::E},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.rating);
        const Configs::Level grade = Configs::Level::GetLevel(c.rating);
        EXPECT_EQ(grade.Text(), c.text);
        EXPECT_EQ(Configs::Level::GetLevel(grade.Text()), c.rank);
        EXPECT_EQ(grade.Color(), c.colour);
    }
    EXPECT_EQ(Configs::Level::B, (Color{0, 120 / 255.0f, 1, 1}));
    EXPECT_EQ(Configs::Level::GetColor(""), Configs::Level::E) << "no letter";
    EXPECT_EQ(Configs::Level::GetColor("x"), Configs::Level::E);
}

TEST(ResultScreenRulesTest, AnFtpTooLowToTrustAdvisesTestingAgainElseTheServersAdvice) {
    struct Case {
        bool isMale;
        float ftp;
        bool isRetest;
    };
    // The limit itself still asks for a retest and depends on the sex: 90 is too low for a man but
    // enough for a woman, whose limit is 75.
    const Case CASES[] = {{true, 90, true},      {true, 90.5f, false}, {false, 75, true},
                          {false, 75.5f, false}, {true, 0, true},      {false, 90, false}};
    for (const Case& c : CASES) {
        SCOPED_TRACE(testing::Message() << (c.isMale ? "male " : "female ") << c.ftp);
        EXPECT_EQ(FTPResultUI::Tips(c.isMale, c.ftp, "server advice"),
                  c.isRetest ? FTPResultUI::RETEST_TIPS : "server advice");
    }
    EXPECT_EQ(FTPResultUI::WattText(200), "200w");
    EXPECT_EQ(FTPResultUI::WattText(187.5f), "187.5w");
}

} // namespace
