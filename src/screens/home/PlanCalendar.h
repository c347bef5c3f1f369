#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

struct CourseData;
struct CourseGroupData;

// The calendar rules of a course plan on the device's local clock: the date of each plan day,
// whether a day is done, the reminders' fire times and the three-week calendar of the home screen.
// Dates are compared whole (year, month and day), never by the day of the month alone.
namespace PlanCalendar {

using Date = std::chrono::year_month_day;
// A local date and time of day, counted as if it were UTC: no zone is applied.
using LocalTime = std::chrono::sys_seconds;

constexpr int CALENDAR_DAYS = 21;
constexpr std::chrono::hours REMINDER_HOUR{10};

// "yyyy-MM-dd", with an optional time "HH:mm" or "HH:mm:ss" after a space or "T"; a date alone
// means midnight. None for anything else.
std::optional<LocalTime> ParseLocal(std::string_view text);
// The local date of the device now.
Date Today();
// The date of the plan day: the creation date plus (day - 1) days; none for an unreadable
// creation date.
std::optional<Date> DayDate(const CourseGroupData& plan, int day);
// At least one ride and every ride done.
bool IsDone(const CourseData& day);
// The reminders of the plan, one per day in list order, at the creation time plus (day - 1) days
// plus 10 hours, as milliseconds since 1970 UTC; times not after nowUnixMs are left out.
std::vector<std::int64_t> ReminderTimes(const CourseGroupData& plan, std::int64_t nowUnixMs);
// Local wall-clock time to milliseconds since 1970 UTC, through the device's zone.
std::int64_t ToUnixMilliseconds(LocalTime local);

// One cell of the home screen's calendar.
struct Cell {
    Date date;
    int dayOfMonth = 0;
    bool isToday = false;
    bool isCreationMonth = false; // drawn black, else grey
    bool hasPlanDay = false;
    bool isOver = false; // a plan day on or before today
    bool isLastRideDone = false;
    bool isCreationDay = false;
    bool isLastPlanDay = false;
};
// The 21 cells from the Sunday before the creation date (a whole week before when it is a
// Sunday); empty for an unreadable creation date.
std::vector<Cell> Cells(const CourseGroupData& plan, Date today);

} // namespace PlanCalendar
