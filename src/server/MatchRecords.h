#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <vector>

// The promotion-race entry of the rider.
struct GradeMatch {
    std::int64_t levelId = 0; // Id of a grade configuration.
    std::int32_t riseTerm = 0; // How many top places promote.

    std::int64_t LevelID() const { return levelId; }
    std::int32_t Condition() const { return riseTerm; }

    NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(GradeMatch, levelId, riseTerm)
};

// The period of a champion ranking.
enum class RankType { CHAMPION_NONE = 0, CHAMPION_TODAY = 1, CHAMPION_TOTAL = 2 };

// One row of a champion ranking.
struct Champion {
    std::int32_t costTime = 0; // Seconds.
    std::int64_t mapId = 0;
    std::int32_t mapRank = 0;
    std::string roleCity;
    std::int64_t roleId = 0;
    std::string roleName;
    std::string roleSex; // "0" for male.
    std::int32_t rankChange = 0;
    std::int32_t roleLevel = 0;
    std::string icon;

    std::int32_t CostTime() const { return costTime; }
    std::int64_t PathID() const { return mapId; }
    std::int32_t Rank() const { return mapRank; }
    const std::string& City() const { return roleCity; }
    std::int64_t RoleID() const { return roleId; }
    const std::string& UserName() const { return roleName; }
    const std::string& Sex() const { return roleSex; }
    std::int32_t Change() const { return rankChange; }
    std::int32_t Level() const { return roleLevel; }
    const std::string& Icon() const { return icon; }

    NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(Champion, costTime, mapId, mapRank, roleCity, roleId, roleName,
                                                roleSex, rankChange, roleLevel, icon)
};

// The rider's place in a champion ranking and the rows around it.
struct ChampionRank {
    std::int32_t rank = 0;
    std::int32_t rankChange = 0;
    std::int32_t costTime = 0; // Seconds.
    std::vector<Champion> rankList;

    NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(ChampionRank, rank, rankChange, costTime, rankList)
};

// One leaderboard row.
struct RankData {
    std::int64_t roleId = 0;
    std::int64_t cityId = 0;
    std::string userName;
    float exp = 0;
    std::string headIcon;
    std::int32_t level = 0;
    std::int32_t rankChange = 0;
    std::string rankData;
    std::int32_t ranking = 0;
    std::string rankContent;
    std::int32_t title = 0;

    NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(RankData, roleId, cityId, userName, exp, headIcon, level, rankChange,
                                                rankData, ranking, rankContent, title)
};
