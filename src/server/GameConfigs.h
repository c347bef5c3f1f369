#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/ConfigJson.h"
#include "base/GameType.h"

namespace Configs {

class PathConfig;

// Base of the playable configurations of the ride modes (courses, trainings, grade levels,
// champion maps), rows of table 1. Owned by the configuration store; look-ups go to it.
class GameConfig {
public:
    std::int64_t pathId = 0;
    std::string description;
    std::string video; // Non-empty: a video ride.
    std::int32_t minCadence = 0;
    std::int32_t maxCadence = 0;
    float minSpeed = 0;
    float maxSpeed = 0;

    virtual ~GameConfig() = default;

    virtual std::int64_t ID() const { return id; }
    virtual float Distance() const; // metres
    virtual ::GameType GameType() const = 0;
    virtual bool ValidPilot(std::int64_t pilotId) const;
    // Completes at once for every kind.
    virtual void Load(const std::function<void()>& onReady);

    std::int64_t PathID() const { return pathId; }
    const std::string& Desc() const { return description; }
    const std::string& Video() const { return video; }
    std::int32_t MinCadence() const { return minCadence; }
    std::int32_t MaxCadence() const { return maxCadence; }
    float MinSpeed() const { return minSpeed; }
    float MaxSpeed() const { return maxSpeed; }
    bool VideoGame() const { return !video.empty(); }
    // The route, or null when the store has none under pathId.
    PathConfig* Path() const;

protected:
    GameConfig() = default;
    GameConfig(const GameConfig&) = default;
    GameConfig(GameConfig&&) = default;
    GameConfig& operator=(const GameConfig&) = default;
    GameConfig& operator=(GameConfig&&) = default;

private:
    std::int64_t id = 0; // no kind answers with it
};

// A guided course.
class CourseConfig final : public GameConfig {
public:
    std::int64_t courseId = 0;
    float time = 0; // carried; the course's time comes from its step script
    std::int32_t require = 0;
    std::string pilot;               // pilot ids separated by spaces or commas
    std::vector<std::string> pilots; // store: parsed from pilot by Load

    std::int64_t ID() const override { return courseId; }
    float Distance() const override;
    ::GameType GameType() const override { return ::GameType::Course; }
    bool ValidPilot(std::int64_t pilotId) const override;
    void Load(const std::function<void()>& onReady) override;

    std::int32_t RequireID() const { return require; }
    CourseConfig* Require() const;
    const std::vector<std::string>& Pilots() const { return pilots; }
    float Time() const;      // the step script's riding time, seconds
    float TotalTime() const; // riding time plus the cool-down step
    // "<color=#C>M</color>分" or "...分<color=#C>S</color>秒"; colour "FFFFFF" when empty.
    std::string TotalTimeString(const std::string& color) const;

    CONFIG_FIELDS(CourseConfig, pathId, description, video, minCadence, maxCadence, minSpeed, maxSpeed, courseId, time,
                  require, pilot)
};

// A training or free ride; also the ride of the FTP test.
class TrainingConfig final : public GameConfig {
public:
    std::int64_t trainingId = 0;
    std::int32_t random = 0; // non-zero: offered only while avalible is set
    std::int32_t avalible = 0;
    std::string pilot;
    std::vector<std::string> pilots; // store

    std::int64_t ID() const override { return trainingId; }
    ::GameType GameType() const override { return ::GameType::Training; }
    bool ValidPilot(std::int64_t pilotId) const override;
    void Load(const std::function<void()>& onReady) override;

    const std::vector<std::string>& Pilots() const { return pilots; }
    bool Avalible() const { return random == 0 || avalible > 0; }
    void SetAvalible(bool value) { avalible = value ? 1 : 0; }

    CONFIG_FIELDS(TrainingConfig, pathId, description, video, minCadence, maxCadence, minSpeed, maxSpeed, trainingId,
                  random, avalible, pilot)
};

// One level of the grade (promotion) race.
class GradeConfig final : public GameConfig {
public:
    std::int64_t levelId = 0;
    std::string levelName;
    std::int32_t rewardType = 0;
    std::string rewardId;
    std::int32_t condition = 0; // promotion places; the grade map's riseTerm replaces it

    std::int64_t ID() const override { return levelId; }
    float Distance() const override; // the route's length minus 100 m
    ::GameType GameType() const override { return ::GameType::Grade; }

    const std::string& LevelName() const { return levelName; }
    std::int32_t RewardType() const { return rewardType; }
    const std::string& RewardID() const { return rewardId; }
    std::int32_t Condition() const { return condition; }
    void SetCondition(std::int32_t value) { condition = value; }

    CONFIG_FIELDS(GradeConfig, pathId, description, video, minCadence, maxCadence, minSpeed, maxSpeed, levelId,
                  levelName, rewardType, rewardId, condition)
};

// The map of a champion or room race.
class ChampionConfig final : public GameConfig {
public:
    std::int64_t championId = 0;
    float time = 0; // the race's maximum time, seconds
    std::int32_t enable = 0;

    std::int64_t ID() const override { return championId; }
    ::GameType GameType() const override { return ::GameType::Champion; }

    float Time() const { return time; }
    std::int32_t Enable() const { return enable; }
    void SetEnable(std::int32_t value) { enable = value; }

    CONFIG_FIELDS(ChampionConfig, pathId, description, video, minCadence, maxCadence, minSpeed, maxSpeed, championId,
                  time, enable)
};

} // namespace Configs
