/*
 * Derives dates, fire times and calendar cells from a plan's creation text. ParseLocal is the
 * gate: when it fails, DayDate, ReminderTimes and Cells give an empty result. Day arithmetic runs
 * on zone-less time, so a clock change cannot shift a date; only Today and ToUnixMilliseconds use
 * the device's zone. No state is kept between calls.
 */
#include "screens/home/PlanCalendar.h"

#include <charconv>
#include <ctime>

#include "platform/core/Clocks.h"
#include "server/CourseRecords.h"

namespace PlanCalendar {

namespace {

using namespace std::chrono;

// The number must fill the whole field: "7 " in a two-character field fails because parsing stops
// early.
bool ReadNumber(std::string_view text, std::size_t at, std::size_t length, int& out) {
    if (at + length > text.size())
        return false;
    const char* first = text.data() + at;
    auto [end, error] = std::from_chars(first, first + length, out);
    return error == std::errc() && end == first + length;
}

} // namespace

std::optional<LocalTime> ParseLocal(std::string_view text) {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    // The length test comes first, since the separators at 4 and 7 are read without a bounds
    // check.
    if (text.size() < 10 || text[4] != '-' || text[7] != '-' || !ReadNumber(text, 0, 4, year) ||
        !ReadNumber(text, 5, 2, month) || !ReadNumber(text, 8, 2, day))
        return std::nullopt;
    // A bare date is exactly 10 characters and keeps the zeros set above, which is midnight.
    if (text.size() > 10) {
        if ((text[10] != ' ' && text[10] != 'T') || text.size() < 16 || text[13] != ':' ||
            !ReadNumber(text, 11, 2, hour) || !ReadNumber(text, 14, 2, minute))
            return std::nullopt;
        if (text.size() >= 19 && text[16] == ':' && !ReadNumber(text, 17, 2, second))
            return std::nullopt;
    }
    const year_month_day date{std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
                              std::chrono::day(static_cast<unsigned>(day))};
    // ok() refuses days the calendar lacks, such as 2023-02-29.
    if (!date.ok() || hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    return sys_days(date) + hours(hour) + minutes(minute) + seconds(second);
}

Date Today() {
    const std::time_t now = static_cast<std::time_t>(Clocks::UnixNowMilliseconds() / 1000);
    std::tm local{};
    localtime_r(&now, &local);
    // std::tm counts years from 1900 and months from 0: 124 and 2 mean March 2024.
    return year_month_day{std::chrono::year(local.tm_year + 1900),
                          std::chrono::month(static_cast<unsigned>(local.tm_mon + 1)),
                          std::chrono::day(static_cast<unsigned>(local.tm_mday))};
}

std::optional<Date> DayDate(const CourseGroupData& plan, int day) {
    std::optional<LocalTime> created = ParseLocal(plan.createdAt);
    if (!created)
        return std::nullopt;
    // The time of day is dropped before the days are added, and day 1 is the creation date itself:
    // created 2024-03-30 18:00, day 3 falls on 2024-04-01.
    return year_month_day(floor<days>(*created) + days(day - 1));
}

// A ride counts as done when haveNotPlay is true, whatever the name suggests; one ride with false
// makes the day undone.
bool IsDone(const CourseData& day) {
    if (day.route.empty())
        return false;
    for (const CourseRouteData& route : day.route)
        if (!route.haveNotPlay)
            return false;
    return true;
}

std::int64_t ToUnixMilliseconds(LocalTime local) {
    const year_month_day date(floor<days>(local));
    const hh_mm_ss clock(local - floor<days>(local));
    std::tm fields{};
    fields.tm_year = static_cast<int>(date.year()) - 1900;
    fields.tm_mon = static_cast<int>(static_cast<unsigned>(date.month())) - 1;
    fields.tm_mday = static_cast<int>(static_cast<unsigned>(date.day()));
    fields.tm_hour = static_cast<int>(clock.hours().count());
    fields.tm_min = static_cast<int>(clock.minutes().count());
    fields.tm_sec = static_cast<int>(clock.seconds().count());
    // -1 lets mktime work out whether daylight saving time applies on that date.
    fields.tm_isdst = -1;
    return static_cast<std::int64_t>(std::mktime(&fields)) * 1000;
}

std::vector<std::int64_t> ReminderTimes(const CourseGroupData& plan, std::int64_t nowUnixMs) {
    std::vector<std::int64_t> times;
    std::optional<LocalTime> created = ParseLocal(plan.createdAt);
    if (!created)
        return times;
    for (const CourseData& day : plan.courseModel) {
        // REMINDER_HOUR is an offset from the creation time, not an hour of the clock: a plan
        // created at 08:30 reminds at 18:30. The sum is made in local time and converted last, so
        // a change to daylight saving time keeps the wall-clock time.
        const std::int64_t fire = ToUnixMilliseconds(*created + days(day.day - 1) + REMINDER_HOUR);
        if (fire > nowUnixMs)
            times.push_back(fire);
    }
    return times;
}

std::vector<Cell> Cells(const CourseGroupData& plan, Date today) {
    std::vector<Cell> cells;
    std::optional<LocalTime> created = ParseLocal(plan.createdAt);
    if (!created)
        return cells;
    const sys_days creation = floor<days>(*created);
    const Date creationDate(creation);
    // Sunday is 0 here and becomes 7, so the creation date is never the first cell. Created on
    // Wednesday 2024-03-06, the value 3 starts the cells on Sunday 3 March; created on Sunday 10
    // March, 7 starts them on the same 3 March.
    unsigned weekday = std::chrono::weekday(creation).c_encoding();
    if (weekday == 0)
        weekday = 7;
    std::optional<Date> lastPlanDay;
    // Taken from the last entry of the list, not from the highest day number, so the order of
    // courseModel matters.
    if (!plan.courseModel.empty())
        lastPlanDay = DayDate(plan, plan.courseModel.back().day);
    for (int i = 0; i < CALENDAR_DAYS; ++i) {
        const Date date(creation - days(weekday) + days(i));
        Cell cell;
        cell.date = date;
        cell.dayOfMonth = static_cast<int>(static_cast<unsigned>(date.day()));
        cell.isToday = date == today;
        cell.isCreationMonth = date.year() == creationDate.year() && date.month() == creationDate.month();
        cell.isCreationDay = date == creationDate;
        cell.isLastPlanDay = lastPlanDay && date == *lastPlanDay;
        for (const CourseData& day : plan.courseModel) {
            // The first entry with this date fills the cell and ends the search. Without one, the
            // plan-day flags keep their false defaults.
            if (DayDate(plan, day.day) != date)
                continue;
            cell.hasPlanDay = true;
            cell.isOver = sys_days(date) <= sys_days(today);
            // Only the last ride of the day decides here, while IsDone needs all of them.
            cell.isLastRideDone = !day.route.empty() && day.route.back().haveNotPlay;
            break;
        }
        cells.push_back(cell);
    }
    return cells;
}

} // namespace PlanCalendar
