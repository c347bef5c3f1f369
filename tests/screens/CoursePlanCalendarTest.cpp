/*
 * Pins down the date arithmetic of the plan calendar: which 21 days it shows, how each cell is
 * flagged, when reminders fall and which date texts can be read. The tests hand in the plan and
 * the current date or time as arguments, so no result depends on the clock. The last test covers
 * the split of a plan name into its type and its difficulty.
 */
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "screens/home/CourseNameText.h"
#include "screens/home/PlanCalendar.h"
#include "server/CourseRecords.h"

namespace {

using namespace std::chrono;

PlanCalendar::Date DateOf(int y, unsigned m, unsigned d) { return year_month_day{year(y), month(m), day(d)}; }

// Builds a plan with one ride on each given day. The rides start with haveNotPlay false, which
// means still to be done: in spite of its name, the flag is true once a ride is done.
CourseGroupData Plan(const std::string& createdAt, std::vector<int> days) {
    CourseGroupData plan;
    plan.courseName = "燃脂新手";
    plan.createdAt = createdAt;
    for (int number : days)
        plan.courseModel.push_back({1, number, {{false, 1, 1001}}});
    return plan;
}

TEST(CoursePlanCalendarTest, TheCalendarStartsOnTheSundayBeforeTheCreationDate) {
    struct Case {
        const char* createdAt;
        PlanCalendar::Date first;
    };
    // The step back is one to seven days and never zero. 1 May 2024 is a Wednesday, so three days
    // back is 28 April.
    const Case CASES[] = {
        {"2024-04-21 09:00:00", DateOf(2024, 4, 14)}, // a Sunday: a whole week before
        {"2024-04-24", DateOf(2024, 4, 21)},          // a Wednesday: three days before
        {"2024-05-01 23:59", DateOf(2024, 4, 28)},    // across the month's start
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.createdAt);
        std::vector<PlanCalendar::Cell> cells = PlanCalendar::Cells(Plan(c.createdAt, {1}), DateOf(2024, 4, 1));
        ASSERT_EQ(cells.size(), 21u);
        EXPECT_EQ(cells.front().date, c.first);
        // A year_month_day cannot be subtracted, so both dates become day counts first. Twenty-one
        // consecutive days span 20, also across the end of a month.
        EXPECT_EQ(sys_days(cells.back().date) - sys_days(cells.front().date), days(20));
    }
}

TEST(CoursePlanCalendarTest, CellsCompareWholeDatesNotTheDayOfTheMonth) {
    // A 30-day plan from Wednesday 10 April: day 28 falls on 7 May, whose day of the month is that
    // of the calendar's first cell, 7 April; today, 10 May, shares its day with the creation day.
    std::vector<int> days;
    for (int d = 1; d <= 30; ++d)
        days.push_back(d);
    CourseGroupData plan = Plan("2024-04-10 08:00:00", days);
    plan.courseModel[1].route[0].haveNotPlay = true; // day 2 done
    std::vector<PlanCalendar::Cell> cells = PlanCalendar::Cells(plan, DateOf(2024, 5, 10));
    ASSERT_EQ(cells.size(), 21u);
    struct Case {
        int cell;
        bool hasPlanDay, isToday, isCreationDay, isOver, isLastRideDone, isCreationMonth;
    };
    // Cell i is 7 April plus i days and plan day d is 9 April plus d days, so day d sits in cell d
    // + 2: day 1 in cell 3, day 2 in cell 4, day 18 in cell 20.
    const Case CASES[] = {
        {0, false, false, false, false, false, true}, // 7 April, before the plan
        {3, true, false, true, true, false, true},    // 10 April, the creation day
        {4, true, false, false, true, true, true},    // 11 April, day 2, done
        {20, true, false, false, true, false, true},  // 27 April
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.cell);
        const PlanCalendar::Cell& cell = cells[static_cast<std::size_t>(c.cell)];
        EXPECT_EQ(cell.hasPlanDay, c.hasPlanDay);
        EXPECT_EQ(cell.isToday, c.isToday);
        EXPECT_EQ(cell.isCreationDay, c.isCreationDay);
        EXPECT_EQ(cell.isOver, c.isOver);
        EXPECT_EQ(cell.isLastRideDone, c.isLastRideDone);
        EXPECT_EQ(cell.isCreationMonth, c.isCreationMonth);
        EXPECT_FALSE(cell.isLastPlanDay); // 9 May lies outside the three weeks
    }
    // Cell 5 is 12 April. Cell 6 is 13 April, plan day 4, which is still ahead.
    std::vector<PlanCalendar::Cell> today = PlanCalendar::Cells(plan, DateOf(2024, 4, 12));
    EXPECT_TRUE(today[5].isToday);
    EXPECT_FALSE(today[6].isOver) << "a plan day after today is not over";
}

TEST(CoursePlanCalendarTest, RemindersAreAtTenOfEachPlanDayStillAhead) {
    // Created at 11:00 of a date the server sends alone: day 1's 10:00 has passed.
    const CourseGroupData plan = Plan("2024-04-20", {1, 2, 3});
    // The current time and the expected times go through the same local conversion, so the
    // comparison does not depend on the machine's time zone.
    const std::int64_t now = PlanCalendar::ToUnixMilliseconds(*PlanCalendar::ParseLocal("2024-04-20 11:00"));
    const std::vector<std::int64_t> expected = {
        PlanCalendar::ToUnixMilliseconds(*PlanCalendar::ParseLocal("2024-04-21 10:00")),
        PlanCalendar::ToUnixMilliseconds(*PlanCalendar::ParseLocal("2024-04-22 10:00"))};
    EXPECT_EQ(PlanCalendar::ReminderTimes(plan, now), expected);
    // A creation date that cannot be read gives no reminders instead of an error.
    EXPECT_TRUE(PlanCalendar::ReminderTimes(Plan("soon", {1}), now).empty());
}

TEST(CoursePlanCalendarTest, ReadsLocalDatesAndRefusesOthers) {
    struct Case {
        const char* text;
        std::optional<std::int64_t> secondsOfDay; // none: refused
    };
    // A date alone means midnight, a space or a T may come before the time, and seconds may be
    // left out: 08:30 is 28800 + 1800 = 30600 seconds. Refused are a day that the month does not
    // have, the day written first, an hour of one digit and an empty text.
    const Case CASES[] = {{"2024-04-20", 0},
                          {"2024-04-20 08:30", 8 * 3600 + 1800},
                          {"2024-04-20T23:59:59", 86399},
                          {"2024-02-30", std::nullopt},
                          {"20-04-2024", std::nullopt},
                          {"2024-04-20 8:30", std::nullopt},
                          {"", std::nullopt}};
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.text);
        std::optional<PlanCalendar::LocalTime> read = PlanCalendar::ParseLocal(c.text);
        ASSERT_EQ(read.has_value(), c.secondsOfDay.has_value());
        if (read) {
            // Rounding down to whole days gives that date's midnight, so the difference is the
            // time of day in seconds.
            EXPECT_EQ((*read - floor<days>(*read)).count(), *c.secondsOfDay);
        }
    }
}

TEST(CoursePlanCalendarTest, PlanNamesAreCutByWholeCharacters) {
    struct Case {
        const char* name;
        const char* type;
        const char* difficulty;
    };
    // The type is the first two characters and the difficulty is the rest. In UTF-8 each of these
    // Chinese characters takes three bytes, so the cut falls after byte 6 in 燃脂新手, byte 2 in
    // HIIT达人 and byte 4 in a燃脂. A name of one character is all type and leaves the difficulty
    // empty.
    const Case CASES[] = {
        {"燃脂新手", "燃脂", "新手"}, {"HIIT达人", "HI", "IT达人"}, {"燃", "燃", ""}, {"", "", ""},
        {"减压a", "减压", "a"},       {"a燃脂", "a燃", "脂"},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CourseNameText::TypeOf(c.name), c.type);
        EXPECT_EQ(CourseNameText::DifficultyOf(c.name), c.difficulty);
    }
}

} // namespace
