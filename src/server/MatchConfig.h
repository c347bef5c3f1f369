#pragma once

#include <vector>

#include "base/ConfigJson.h"
#include "server/GameConfigs.h"
#include "server/PathConfig.h"
#include "server/UnitConfig.h"

namespace Configs {

// The reply of table 1: routes and the playable configurations of every ride mode.
struct MatchConfig {
    std::vector<PathConfig> pathLines;
    std::vector<CourseConfig> configCourses;
    std::vector<UnitConfig> units;
    std::vector<GradeConfig> grades;
    std::vector<TrainingConfig> trainings;
    std::vector<ChampionConfig> champions;

    CONFIG_FIELDS(MatchConfig, pathLines, configCourses, units, grades, trainings, champions)
};

} // namespace Configs
