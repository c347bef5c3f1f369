/*
 * Checks the HUD's text and colour helpers as plain static functions, without opening a screen or
 * starting a ride. Each table row holds the input and the exact expected output, so a change of
 * wording, rounding or colour has to be made here as well.
 */
#include <string>

#include <gtest/gtest.h>

#include "screens/ride/CourseDegree.h"
#include "screens/ride/GameExitUI.h"
#include "screens/ride/GamePauseUI.h"
#include "screens/ride/GameProgress.h"
#include "screens/ride/GameRankItem.h"
#include "screens/ride/TimeLabel.h"

namespace {

TEST(HudReadoutFormatTest, TheRankGapIsTheTimeToCloseItAtTheSpeedOfTheOneBehind) {
    // At 10 m/s a gap in metres divided by ten is the gap in seconds: 1950 - 1000 = 950 m makes 95
    // s.
    constexpr double KMH_36 = 10; // m/s
    struct Case {
        const char* what;
        double riderDistance, riderSpeed, userDistance, userSpeed, progress;
        std::string text;
        int colour;
    };
    // Colour is 1 for a rider behind the user, -1 for one ahead and 0 where no time can be given.
    // In these rows a seconds part of zero reads 01: 120 s gives 02:01 and 0.4 s gives 00:01. The
    // two standing cases show whose speed divides the gap, as the other one's 10 m/s does not
    // help.
    const Case CASES[] = {
        {"95 s behind", 1000, KMH_36, 1950, KMH_36, 0.5, "01:35", 1},
        {"0.4 s behind", 1000, KMH_36, 1004, KMH_36, 0.5, "00:01", 1},
        {"120 s behind", 1000, KMH_36, 2200, KMH_36, 0.5, "02:01", 1},
        {"95 s ahead", 1950, KMH_36, 1000, KMH_36, 0.5, "-01:35", -1},
        {"behind and standing", 1000, 0, 1200, KMH_36, 0.5, "--:--", 0},
        {"ahead of a standing user", 1200, KMH_36, 1000, 0, 0.5, "--:--", 0},
        {"not yet moved", 0, KMH_36, 1000, KMH_36, 0.5, "00:00", 1},
        {"the ride is over", 1000, KMH_36, 1950, KMH_36, 1, "--:--", 0},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        const GameRankItem::Gap gap =
            GameRankItem::GapOf(c.riderDistance, c.riderSpeed, c.userDistance, c.userSpeed, c.progress);
        EXPECT_EQ(gap.text, c.text);
        EXPECT_EQ(gap.colour, c.colour);
    }
}

TEST(HudReadoutFormatTest, ClocksAndDistancesReadAsTheRiderSeesThem) {
    EXPECT_EQ(TimeLabel::Clock(3725), "01:02:05");
    // Hours are not wrapped at a day or held to two digits.
    EXPECT_EQ(TimeLabel::Clock(360000), "100:00:00");
    EXPECT_EQ(TimeLabel::Clock(0), "00:00:00");
    // 12.346 km is rounded to the nearest hundredth, not cut to 12.34.
    EXPECT_EQ(GameProgress::Kilometres(12346), "12.35公里");
    EXPECT_EQ(GameProgress::Kilometres(0), "0.00公里");
}

TEST(HudReadoutFormatTest, TheDialogsNameTheRideTheyPauseOrEnd) {
    struct Case {
        GameType type;
        const char* title;
        const char* question;
    };
    // The line breaks are part of the expected text. A type without a dialog of its own gives
    // empty strings.
    const Case CASES[] = {
        {GameType::Course, "课程暂停", "退出课程将无法获得完整评价，\n确定现在退出吗？"},
        {GameType::DiyCourse, "课程暂停", "退出课程将无法获得完整评价，\n确定现在退出吗？"},
        {GameType::Training, "训练暂停", "退出训练将无法获得完整评价，\n确定现在退出吗？"},
        {GameType::Grade, "定级赛暂停", "退出定级赛将无法获得晋级，\n确定现在退出吗？"},
        {GameType::Champion, "大奖赛暂停", "退出大奖赛将无法获得排名与成绩，\n确定现在退出吗？"},
        {GameType::FriendPK, "好友PK赛暂停", "退出好友PK比赛将无法获得排名与成绩，\n确定现在退出吗？"},
        {GameType::TeamPK, "组队赛暂停", "退出好友组队比赛将无法获得排名\n与成绩，确定现在退出吗？"},
        {GameType::Unknown, "", ""},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(ToString(c.type));
        EXPECT_EQ(GamePauseUI::Title(c.type), c.title);
        EXPECT_EQ(GameExitUI::Question(c.type, false), c.question);
    }
    // The second argument means the user is watching others, and it replaces the question of the
    // ride's type.
    EXPECT_EQ(GameExitUI::Question(GameType::TeamPK, true), "正在观赛中，确定现在退出吗？");
    EXPECT_EQ(GamePauseUI::Title(GameType::FTP), GameExitUI::Question(GameType::FTP, false))
        << "in FTP the pause dialog is the exit question";
}

} // namespace

namespace {

TEST(HudReadoutFormatTest, TheCompletionRateIsWrittenInHundredthsAndColouredByItsTenth) {
    // TotalRate takes a fraction of 1, and the hundredths keep their leading zero. 0.9f is stored
    // slightly below 0.9 and must still read 90.00, not 89.99.
    EXPECT_EQ(CourseDegree::TotalRate(0.8505f), "85.<size=50>05</size>%");
    EXPECT_EQ(CourseDegree::TotalRate(0.9f), "90.<size=50>00</size>%");
    EXPECT_EQ(CourseDegree::TotalRate(0), "0.<size=50>00</size>%");
    struct Case {
        float percent;
        Color colour;
    };
    // The fallback differs from the colours in the table, so 100.5, which is out of range, shows
    // that it is handed back unchanged.
    const Color kept{0.1f, 0.2f, 0.3f, 1};
    const Case CASES[] = {
        {9.9f, {1, 1, 1, 1}},        {10, {1, 1, 0.75f, 1}},      {45, {0.16f, 1, 0.61f, 1}},
        {89.9f, {0.7f, 0.3f, 1, 1}}, {100, {1, 0.35f, 0.96f, 1}}, {100.5f, kept},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.percent);
        // Unlike TotalRate, this takes a percentage: 9.9 still belongs to the lowest tenth, while
        // 10 starts the next.
        const Color shown = CourseDegree::DaChengDegreeColor(c.percent, kept);
        EXPECT_FLOAT_EQ(shown.r, c.colour.r);
        EXPECT_FLOAT_EQ(shown.g, c.colour.g);
        EXPECT_FLOAT_EQ(shown.b, c.colour.b);
    }
}

} // namespace
