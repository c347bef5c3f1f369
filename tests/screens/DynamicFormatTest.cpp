/*
 * Checks the texts a friend's moment shows: the sentence built from its kind and comma-separated
 * content, the coloured course grade, and the age line. DynamicFormat gets moments made up here
 * and finds names in the tables the fixture stores in ConfigManager. FriendMomentItem::UpdateTime
 * is handed both the creation date and the present tick, so no case depends on the clock. Each
 * test runs a table of cases in one loop.
 */
#include "screens/social/DynamicFormat.h"

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "../server/ConfigTestSupport.h"
#include "screens/social/FriendMomentItem.h"
#include "server/ConfigManager.h"
#include "server/DateTicks.h"
#include "server/FriendRecords.h"
#include "support/EngineTest.h"

namespace {

// The moment texts over the shipped configuration tables (routes, trainings, grades, equipment,
// titles and the moment templates of standin/fixtures/config).
class DynamicFormatTest : public EngineTest {
protected:
    DynamicFormatTest() {
        ConfigManager& configs = ConfigManager::Initialize();
        configs.SetAssets(std::make_unique<TestAssets>(std::make_shared<TestAssets::Shared>()));
        StoreFixtureTables(configs);
        Step();
    }

    // Only the kind and the content vary between cases; the id is fixed because the cases compare
    // nothing but text.
    static FriendMomentData Moment(int kind, const std::string& content) {
        FriendMomentData moment;
        moment.id = 1;
        moment.dynamicType = kind;
        moment.content = content;
        return moment;
    }
};

TEST_F(DynamicFormatTest, EveryKindFillsItsTemplateFromTheContentAndTheTables) {
    struct Case {
        int kind;
        const char* content;
        const char* text;
    };
    // Kind 2 carries seconds: below 3600 they show as whole minutes rounded down (59 gives 0, 3599
    // gives 59), from 3600 on as hours with one decimal (5400 gives 1.5). Kinds 13 and 14 show a
    // clock: 3725 is 1 h, 2 min, 5 s, and the hours run past 24.
    const Case CASES[] = {
        {0, "1001,A", ""},
        {-3, "1001,A", ""},
        {15, "12", ""},
        {1, "1001,A", "完成了课程《湖畔晨骑》，用时<color=#BF7BFF>A</color>"},
        {1, "1002,SS", "完成了课程《森林小径》，用时<color=#FF59F6>SS</color>"},
        {2, "2001,5400", "完成了自由骑行《森林小径》，骑行1.5小时"},
        {2, "2004,59", "完成了自由骑行《湖畔晨骑》，骑行0分钟"},
        {2, "2004,3599", "完成了自由骑行《湖畔晨骑》，骑行59分钟"},
        {2, "2004,3600", "完成了自由骑行《湖畔晨骑》，骑行1.0小时"},
        {3, "4,2", "晋级赛升到B级，排名第2"},
        {4, "3", "在冠军赛中获得第3名"},
        {5, "12", "升到了12级"},
        {6, "20", "达到了20级"},
        {7, "1103", "获得了装备「碳纤维竞速车」"},
        {8, "20,2", "升到20级，获得称号「踏频达人」"},
        {9, "9", "在晋级赛中获得称号「冠军骑士」"},
        {10, "3,8", "晋级到第3级，获得称号「晋级先锋」"},
        {11, "5,SA,4", "完成5次课程评价<color=#BF7BFF>SA</color>，获得称号「耐力之星」"},
        {12, "2,9", "获得2次冠军，获得称号「冠军骑士」"},
        {13, "3725", "在团队赛中获胜，用时01:02:05"},
        {14, "360000", "在团队赛中惜败，用时100:00:00"},
        // What is missing stays empty; the rest of the text still shows.
        {1, "9999,B", "完成了课程《》，用时<color=#00C6FF>B</color>"},
        {1, "1001", "完成了课程《湖畔晨骑》，用时"},
        {2, "2001,lots", "完成了自由骑行《森林小径》，骑行"},
        {7, "no-such-item", "获得了装备「」"},
        {9, "999", "在晋级赛中获得称号「」"},
        {13, "abc", "在团队赛中获胜，用时"},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(std::to_string(c.kind) + " " + c.content);
        EXPECT_EQ(DynamicFormat::Format(Moment(c.kind, c.content)), c.text);
    }
}

TEST_F(DynamicFormatTest, TheGradeTakesTheColourOfItsFirstListedLetter) {
    struct Case {
        const char* grade;
        const char* text;
    };
    // A takes precedence over S wherever it stands in the grade, so SA gets the colour of A while
    // SS gets that of S. A grade with no listed letter gives no text at all, not even the bare
    // letter.
    const Case CASES[] = {
        {"E", "<color=#7DBEF5>E</color>"},
        {"D", "<color=#FFED87>D</color>"},
        {"C", "<color=#3BEE72>C</color>"},
        {"B", "<color=#00C6FF>B</color>"},
        {"A", "<color=#BF7BFF>A</color>"},
        {"S", "<color=#FF59F6>S</color>"},
        {"SS", "<color=#FF59F6>SS</color>"},
        {"SA", "<color=#BF7BFF>SA</color>"},
        {"X", ""},
        {"", ""},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.grade);
        EXPECT_EQ(DynamicFormat::CourseColor(c.grade), c.text);
    }
}

TEST_F(DynamicFormatTest, AMomentsAgeIsCountedInMinutesHoursDaysMonthsOrAYear) {
    // Ticks are 100 ns long, so ten million make a second.
    constexpr std::int64_t SECOND = 10'000'000;
    constexpr const char* CREATED = "2026-12-01 08:00:00";
    const std::int64_t created = *DateTicks::Parse(CREATED);
    struct Case {
        std::int64_t ageSeconds;
        const char* text;
    };
    // Months count 30 days and a year is twelve of them: 359 days give 11 months, 360 give a year.
    // One minute is the least shown, even for a moment dated ahead of now, and one year the most.
    const Case CASES[] = {
        {-30, "1分钟前"},
        {0, "1分钟前"},
        {59 * 60 + 59, "59分钟前"},
        {3600, "1小时前"},
        {5 * 3600 + 59 * 60, "5小时前"},
        {24 * 3600, "1天前"},
        {29 * 86400 + 86399, "29天前"},
        {30 * 86400, "1月前"},
        {45 * 86400, "1月前"},
        {359 * 86400, "11月前"},
        {360 * 86400, "1年前"},
        {3000 * 86400LL, "1年前"},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.ageSeconds);
        EXPECT_EQ(FriendMomentItem::UpdateTime(CREATED, created + c.ageSeconds * SECOND), c.text);
    }
    EXPECT_EQ(FriendMomentItem::UpdateTime("not a date", created), "1年前") << "counts as the earliest date";
}

} // namespace
