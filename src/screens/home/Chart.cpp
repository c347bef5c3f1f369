/*
 * Turns ride statistics into a row of bars scaled to a common maximum. ChangeType is the entry
 * point and runs four steps that hand results on through members: the period's records, the axis
 * maximum with its captions, one value per bar, and finally the bar objects. An unparsable or
 * out-of-range date costs one record, not the whole chart.
 */
#include "screens/home/Chart.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "base/TextHelpers.h"
#include "platform/core/Clocks.h"
#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/ui/Text.h"
#include "platform/ui/ViewBinder.h"
#include "platform/ui/ViewInstantiator.h"
#include "platform/ui/ViewTemplate.h"
#include "screens/home/ChartItem.h"
#include "server/DataHandler.h"

namespace {

// Channels are given as 0 to 255 and stored as 0 to 1, so 255 becomes 1; alpha is fixed at 1.
constexpr Color Rgb(int r, int g, int b) {
    return {static_cast<float>(r) / 255, static_cast<float>(g) / 255, static_cast<float>(b) / 255, 1};
}

struct Scale {
    float small;
    float large;
};

// The year, month and day of a "yyyy-MM-dd" text; none for anything else.
std::optional<std::chrono::year_month_day> DateOf(const std::string& text) {
    int y = 0;
    unsigned m = 0;
    unsigned d = 0;
    char rest = 0;
    // The trailing %c catches leftover text: "2024-05-01" converts three fields and passes, while
    // "2024-05-01x" converts four and is refused.
    if (std::sscanf(text.c_str(), "%d-%u-%u%c", &y, &m, &d, &rest) != 3)
        return std::nullopt;
    const std::chrono::year_month_day date{std::chrono::year{y}, std::chrono::month{m}, std::chrono::day{d}};
    // This check refuses well-formed but impossible dates such as 2023-02-30.
    return date.ok() ? std::optional(date) : std::nullopt;
}

} // namespace

void Chart::BindFields(ViewBinder& binder) {
    binder.Value("StatisticItem", StatisticItem);
    binder.Bind("txt_type", txt_type);
    binder.Bind("txt_first", txt_first);
    binder.Bind("txt_second", txt_second);
    binder.Bind("txt_third", txt_third);
    binder.Bind("txt_fourth", txt_fourth);
    binder.Value("week", week);
    binder.Value("month", month);
    binder.Value("year", year);
}

std::pair<Color, Color> Chart::GradientOf(int item) {
    switch (item) {
    case TIME: return {Rgb(0, 222, 255), Rgb(121, 255, 250)};
    case DISTANCE: return {Rgb(42, 217, 104), Rgb(130, 244, 170)};
    default: return {Rgb(255, 189, 46), Rgb(255, 229, 137)};
    }
}

int Chart::DaysOfMonth(const std::string& date) {
    int y = 0;
    unsigned m = 0;
    // Only the year and month are read, so the day part may be missing or wrong without changing
    // the result.
    if (std::sscanf(date.c_str(), "%d-%u", &y, &m) != 2 || m < 1 || m > 12)
        return 0;
    // The calendar handles leap years: 2024-02 gives 29 and 2023-02 gives 28.
    const std::chrono::year_month_day_last last{std::chrono::year{y} / std::chrono::month{m} / std::chrono::last};
    return static_cast<int>(static_cast<unsigned>(last.day()));
}

int Chart::DayOfWeek(const std::string& date) {
    const std::optional<std::chrono::year_month_day> day = DateOf(date);
    return day ? static_cast<int>(std::chrono::weekday{std::chrono::sys_days{*day}}.c_encoding()) : -1;
}

std::string Chart::Today() {
    const std::chrono::sys_days today = std::chrono::floor<std::chrono::days>(
        std::chrono::sys_time<std::chrono::milliseconds>(std::chrono::milliseconds(Clocks::UnixNowMilliseconds())));
    const std::chrono::year_month_day date{today};
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
    return text;
}

void Chart::ChangeType(int period, int item) {
    periodType = period;
    itemType = item;
    // The order matters: scale and data read the records chosen by statistics, and bars divides
    // the values from data by the maximum from scale.
    statistics();
    scale();
    data();
    bars();
}

void Chart::statistics() {
    const DataHandler* hub = DataHandler::Instance();
    const UserStatistics* all = hub ? hub->UserStatistics() : nullptr;
    // A shared empty list lets a missing hub or missing statistics clear the old records instead
    // of leaving them on show.
    static const std::vector<UserStatistic> NONE;
    switch (periodType) {
    case WEEK: currentStatistics = all ? all->weekly : NONE; break;
    case MONTH: currentStatistics = all ? all->monthly : NONE; break;
    case YEAR: currentStatistics = all ? all->yearly : NONE; break;
    default: break; // another period keeps the previous list
    }
}

float Chart::valueOf(const UserStatistic& record) const {
    switch (itemType) {
    case TIME: return record.during;
    case DISTANCE: return record.distance;
    default: return static_cast<float>(record.burning);
    }
}

void Chart::scale() {
    float largest = 0;
    for (const UserStatistic& record : currentStatistics)
        largest = std::max(largest, valueOf(record));
    const bool isYear = periodType == YEAR;
    Scale range{400, 800};
    float threshold = step_calorie;
    std::string caption = "卡路里（卡）";
    if (itemType == TIME) {
        range = isYear ? Scale{120, 720} : Scale{4, 24};
        threshold = step_time;
        caption = "时长（小时）";
    } else if (itemType == DISTANCE) {
        range = isYear ? Scale{3000, 12000} : Scale{100, 400};
        threshold = step_distance;
        caption = "公里（公里）";
    }
    // For weekly calories, a largest value of 399 picks the 400 axis and 400 picks the 800 axis.
    // Values beyond the large axis do not extend it; ChartItem caps their bars at full height.
    max_currentType = largest < threshold ? range.small : range.large;
    float& kept = itemType == TIME ? max_time : itemType == DISTANCE ? max_distance : max_calorie;
    kept = max_currentType;
    // The captions run from the maximum down in quarters: a maximum of 24 shows 24, 18, 12 and 6.
    const std::pair<Ref<Text>*, float> labels[] = {
        {&txt_first, 1}, {&txt_second, 0.75f}, {&txt_third, 0.5f}, {&txt_fourth, 0.25f}};
    for (const auto& [label, share] : labels)
        if (Text* shown = label->Get())
            shown->SetText(std::to_string(static_cast<int>(max_currentType * share)));
    if (Text* shown = txt_type.Get())
        shown->SetText(caption);
}

int Chart::barCount() const {
    if (periodType == WEEK)
        return 7;
    if (periodType == YEAR)
        return 12;
    // The first record decides which month is drawn, and today's month stands in when there are no
    // records. A date that names no month gives 0 and therefore no bars.
    const std::string date = currentStatistics.empty() ? Today() : currentStatistics.front().currentDate;
    return DaysOfMonth(date);
}

void Chart::data() {
    // Every slot starts at 0, so a day or month without a record still gets a bar, a flat one.
    currentData.assign(static_cast<std::size_t>(barCount()), 0.0f);
    for (const UserStatistic& record : currentStatistics) {
        int index = -1;
        if (periodType == WEEK) {
            index = DayOfWeek(record.currentDate);
        } else if (periodType == MONTH) {
            const std::optional<std::chrono::year_month_day> day = DateOf(record.currentDate);
            // Days count from 1 and slots from 0, so the 1st goes to slot 0; an unreadable date
            // becomes -1 and is dropped below.
            index = day ? static_cast<int>(static_cast<unsigned>(day->day())) - 1 : -1;
        } else if (const std::optional<int> number = TextHelpers::FirstNumber(record.currentDate)) {
            // Yearly records are placed by the number found in their date text, so 3 goes to slot
            // 2.
            index = *number - 1;
        }
        // A date outside the bars is left out.
        if (index < 0 || index >= static_cast<int>(currentData.size())) {
            Log::Warn("Chart: a record of period {} has a date outside the chart", periodType);
            continue;
        }
        // If two records fall on the same slot, the later one replaces the earlier; they are not
        // added up.
        currentData[static_cast<std::size_t>(index)] = valueOf(record);
    }
}

void Chart::bars() {
    // Only children carrying a ChartItem are removed, so other objects under the chart survive a
    // redraw.
    for (GameObject* bar : gameObject().Children())
        if (bar->GetComponent<ChartItem>())
            GameObject::Destroy(*bar);
    if (!StatisticItem)
        return;
    const std::vector<std::string>& labels = periodType == WEEK ? week : periodType == MONTH ? month : year;
    const auto [start, end] = GradientOf(itemType);
    const int count = static_cast<int>(currentData.size());
    for (int i = 0; i < count; ++i) {
        // Weekly values are stored with Sunday in slot 0 but drawn from Monday: bar 0 reads slot
        // 1, and bar 6 reads slot (6 + 1) % 7 = 0.
        const int at = periodType == WEEK ? (i + 1) % 7 : i;
        const float value = currentData[static_cast<std::size_t>(at)];
        Result<GameObject*> made = ViewInstantiator::Instantiate(*StatisticItem, &gameObject());
        ChartItem* item = made ? (*made)->GetComponent<ChartItem>() : nullptr;
        if (!item) {
            Log::Warn("Chart: the bar template makes no ChartItem");
            return;
        }
        // A label list shorter than the bar count leaves the remaining bars without text.
        const std::string label = i < static_cast<int>(labels.size()) ? labels[static_cast<std::size_t>(i)] : "";
        item->InitItem(label, max_currentType > 0 ? value / max_currentType : 0);
        item->InitColor(start, end);
    }
}
