#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/store/Json.h"
#include "server/CharacterInfo.h"

namespace Configs {
class ChampionConfig;
class GradeConfig;
class PathConfig;
} // namespace Configs

// The promotion-race entry of the rider.
struct GradeMatch {
    std::int64_t levelId = 0;  // Id of a grade configuration.
    std::int32_t riseTerm = 0; // How many top places promote.

    std::int64_t LevelID() const { return levelId; }
    std::int32_t Condition() const { return riseTerm; }
    // The configuration store's grade of levelId and its route; null when there is none.
    Configs::GradeConfig* Grade() const;
    Configs::PathConfig* Path() const;

    JSON_ORDERED_RECORD(GradeMatch, levelId, riseTerm)
};

// The match currently offered for a room race type. The reply's expire counts seconds until
// the match closes; Calc turns it into the closing time in UTC ticks, as the hub caches it.
struct ChampionMatch {
    std::int32_t id = 0;
    std::int32_t gameId = 0; // id of the champion-race configuration
    std::int64_t expire = 0;
    std::string mapDesc;
    std::string mapDistance;
    std::string mapLevel;
    std::string mapName;
    float mapTime = 0; // race duration
    std::int64_t routeId = 0;
    std::string courseId;

    std::int32_t ID() const { return id; }
    std::int32_t GameID() const { return gameId; }
    const std::string& Desc() const { return mapDesc; }
    const std::string& Distance() const { return mapDistance; }
    const std::string& Difficulty() const { return mapLevel; }
    const std::string& Name() const { return mapName; }
    float Duration() const { return mapTime; }
    const std::string& CourseID() const { return courseId; }
    // Whole seconds until the closing time, truncated toward zero; negative once it has passed.
    std::int64_t Expire() const;
    // The champion-race configuration of gameId, its route id (0 without one) and route.
    Configs::ChampionConfig* Champion() const;
    std::int64_t PathID() const;
    Configs::PathConfig* Path() const;
    void Calc();

    // Read member by member with checked ranges: expire is scaled into ticks, so a number that does not fit
    // its field fails the reply instead of being cut.
    JSON_ORDERED_RECORD(ChampionMatch, id, gameId, expire, mapDesc, mapDistance, mapLevel, mapName, mapTime, routeId,
                        courseId)
};

// One step of the career ladder. A step whose name is a whole number names a channel text,
// which replaces it when the ladder arrives.
struct CareerData {
    std::string category;
    bool isdraw = false; // the reward was claimed
    bool isopen = false; // as the server sent it; Isopen() computes its own
    std::string mark;    // item id of the reward
    std::string name;
    std::int32_t rewardlevel = 0; // the rider level that opens the step
    std::int32_t star = 0;
    std::int32_t type = 0;

    const std::string& Category() const { return category; }
    std::int32_t RewardID() const;
    const std::string& Name() const { return name; }
    std::int32_t ID() const { return rewardlevel; }
    std::int32_t Level() const { return rewardlevel; }
    std::int32_t Star() const { return star; }
    std::int32_t Type() const { return type; }
    // There is a current account whose level reaches rewardlevel.
    bool Isopen() const;
    bool Isdraw() const { return Isopen() && isdraw; }
    void Draw() { isdraw = true; }

    JSON_ORDERED_RECORD(CareerData, category, isdraw, isopen, mark, name, rewardlevel, star, type)
};

// The reply of a career reward claim.
struct CareerReward {
    std::string createdAt;
    std::string equipmentId;
    std::string id;
    std::string roleGrade;
    std::string roleId;
    std::string updatedAt;

    const std::string& EquipmentID() const { return equipmentId; }

    JSON_ORDERED_RECORD(CareerReward, createdAt, equipmentId, id, roleGrade, roleId, updatedAt)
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
    std::int32_t title = 0;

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
    std::int32_t Title() const { return title; }
    // The badge of the title configuration, none when there is no such title.
    std::shared_ptr<const ::Sprite> TitleSprite() const;
    // The head picture once loaded (downloaded, or the built-in head when the download failed).
    std::shared_ptr<const ::Sprite> Sprite() const { return portrait.HeadSprite(); }
    bool FileReady() const { return portrait.IsFileReady(); }
    // Makes sure the head picture is there, then calls back; a failed download is tried again next time.
    void LoadResource(std::function<void()> callback);
    // Returns the use of the downloaded picture; also done when the last copy of the row goes.
    void ReleaseResource() { portrait.ReleaseIcon(); }

    JSON_ORDERED_RECORD(Champion, costTime, mapId, mapRank, roleCity, roleId, roleName, roleSex, rankChange, roleLevel,
                        icon, title)

private:
    // The head picture is loaded and held the way a profile's is; never from the reply.
    CharacterInfo portrait;
};

// The rider's place in a champion ranking and the rows around it.
struct ChampionRank {
    std::int32_t rank = 0;
    std::int32_t rankChange = 0;
    std::int32_t costTime = 0; // Seconds.
    std::vector<Champion> rankList;

    JSON_ORDERED_RECORD(ChampionRank, rank, rankChange, costTime, rankList)
};

// One leaderboard row.
struct RankData {
    static constexpr std::size_t USER_NAME_SHOWN = 6;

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

    // rankData as a number, 0 when it is not one.
    float Data() const;
    // The name cut to its first 6 characters and "..." when longer.
    std::string UserNameEllipsis() const;
    std::shared_ptr<const ::Sprite> TitleSprite() const;
    std::shared_ptr<const ::Sprite> Sprite() const { return portrait.HeadSprite(); }
    // Makes sure the head picture of headIcon is there, then calls back; a failed download gives
    // the built-in head and is tried again next time.
    void LoadResource(std::function<void()> callback);

    JSON_ORDERED_RECORD(RankData, roleId, cityId, userName, exp, headIcon, level, rankChange, rankData, ranking,
                        rankContent, title)

private:
    CharacterInfo portrait;
};
