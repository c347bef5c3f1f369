#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

// One row of the ride statistics: what was ridden in one period. Units are the server's.
struct UserStatistic {
    std::int32_t burning = 0; // kilocalories
    float distance = 0;
    float during = 0;        // riding time
    std::string currentDate; // the period the row covers

    std::int32_t Burning() const { return burning; }
    float Distance() const { return distance; }
    float During() const { return during; }
    const std::string& CurrentDate() const { return currentDate; }

    NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(UserStatistic, burning, distance, during, currentDate)
};

// The reply record of the statistics fetch, kept by the data hub.
struct UserStatistics {
    std::vector<UserStatistic> monthly;
    std::vector<UserStatistic> weekly;
    std::vector<UserStatistic> yearly;
    std::vector<UserStatistic> total;

    const std::vector<UserStatistic>& Monthly() const { return monthly; }
    const std::vector<UserStatistic>& Weekly() const { return weekly; }
    const std::vector<UserStatistic>& Yearly() const { return yearly; }
    const std::vector<UserStatistic>& Total() const { return total; }

    NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(UserStatistics, monthly, weekly, yearly, total)
};

// The query kinds of the statistics and ranking screens.
struct StatisticType {
    static constexpr std::int32_t STATISTIC_NONE = -1;
    // Ranking periods.
    static constexpr std::int32_t RANK_MONTH = 1;
    static constexpr std::int32_t RANK_TOTAL = 2;
    static constexpr std::int32_t RANK_CITY = 3;
    // Ranking values.
    static constexpr std::int32_t CALORIE_OR_CITY = 1;
    static constexpr std::int32_t TIME = 2;
    static constexpr std::int32_t DISTANCE = 3;
    // Statistics periods.
    static constexpr std::int32_t USERINFO_WEEK = 1;
    static constexpr std::int32_t USERINFO_MONTH = 2;
    static constexpr std::int32_t USERINFO_YEAR = 3;
};
