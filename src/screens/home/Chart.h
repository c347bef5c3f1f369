#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/Color.h"
#include "server/UserStatistics.h"

class Text;
class ViewBinder;
class ViewTemplate;

// The bar chart of the profile screen: the rider's ride statistics of the data hub for a week
// (Monday first), a month or a year, as calories, riding time or distance. A component of the
// profile template; every redraw destroys and remakes its bars (ChartItem).
class Chart final : public Component {
public:
    enum Period { WEEK = 1, MONTH = 2, YEAR = 3 };
    enum Item { CALORIE = 1, TIME = 2, DISTANCE = 3 };
    static constexpr float step_time = 4;
    static constexpr float step_distance = 100;
    static constexpr float step_calorie = 400;

    std::shared_ptr<const ViewTemplate> StatisticItem;
    Ref<Text> txt_type;
    Ref<Text> txt_first;
    Ref<Text> txt_second;
    Ref<Text> txt_third;
    Ref<Text> txt_fourth;
    std::vector<std::string> week;
    std::vector<std::string> month;
    std::vector<std::string> year;

    float max_calorie = 0;
    float max_time = 0;
    float max_distance = 0;
    std::vector<UserStatistic> currentStatistics;
    float max_currentType = -1;
    std::vector<float> currentData;

    int PeriodType() const { return periodType; }
    int ItemType() const { return itemType; }
    void ChangeType(int period, int item);

    // The start and end colours of an item's bars.
    static std::pair<Color, Color> GradientOf(int item);
    // The days of the month of a "yyyy-MM-dd" date; none when it names no month.
    static int DaysOfMonth(const std::string& date);
    // The day of the week of a "yyyy-MM-dd" date, Sunday 0; -1 when it names no date.
    static int DayOfWeek(const std::string& date);
    // Today as "yyyy-MM-dd" (UTC).
    static std::string Today();

    void BindFields(ViewBinder& binder);

private:
    void statistics();
    void scale();
    void data();
    void bars();
    float valueOf(const UserStatistic& record) const;
    int barCount() const;

    int periodType = WEEK;
    int itemType = CALORIE;
};
