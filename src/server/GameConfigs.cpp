/*
 * Answers the distance, time and pilot questions of the ride configurations. Distances and times
 * are not stored here: they are fetched on each call through Path, which looks pathId up in the
 * configuration store, and for courses through the route's step script. A missing store, route or
 * script makes a course's distance and times 0. Load turns the pilot text into the list that
 * ValidPilot searches, so it has to run first.
 */
#include "server/GameConfigs.h"

#include <algorithm>

#include <fmt/format.h>

#include "base/ConfigText.h"
#include "platform/core/Saturating.h"
#include "server/ConfigManager.h"
#include "server/CourseDataConfig.h"
#include "server/PathConfig.h"

namespace Configs {

namespace {

constexpr float GRADE_DISTANCE_SHORTENING = 100.0f; // metres

void AppendPilots(const std::string& text, std::vector<std::string>& pilots) {
    for (std::string& piece : SplitPieces(text, {" ", ","}))
        pilots.push_back(std::move(piece));
}

// Compares text, not numbers: an entry "007" does not match pilot 7.
bool ListsPilot(const std::vector<std::string>& pilots, std::int64_t pilotId) {
    const std::string wanted = std::to_string(pilotId);
    return std::find(pilots.begin(), pilots.end(), wanted) != pilots.end();
}

const CourseDataConfig* StepsOf(const GameConfig& game) {
    const PathConfig* path = game.Path();
    return path ? path->Step() : nullptr;
}

} // namespace

float GameConfig::Distance() const {
    const PathConfig* path = Path();
    return path ? path->Distance() : 0.0f;
}

// The base admits nobody; courses and trainings override this with their pilot lists.
bool GameConfig::ValidPilot(std::int64_t) const { return false; }

// onReady runs inside this call, before Load returns, and may be empty.
void GameConfig::Load(const std::function<void()>& onReady) {
    if (onReady)
        onReady();
}

PathConfig* GameConfig::Path() const {
    ConfigManager* store = ConfigManager::Instance();
    return store ? store->getPath(pathId) : nullptr;
}

float CourseConfig::Distance() const {
    const CourseDataConfig* steps = StepsOf(*this);
    return steps ? steps->TotalDistance() : 0.0f;
}

bool CourseConfig::ValidPilot(std::int64_t pilotId) const { return ListsPilot(pilots, pilotId); }

void CourseConfig::Load(const std::function<void()>& onReady) {
    // The list must be filled before onReady runs, as the callback may already ask ValidPilot.
    AppendPilots(pilot, pilots);
    if (onReady)
        onReady();
}

CourseConfig* CourseConfig::Require() const {
    ConfigManager* store = ConfigManager::Instance();
    return store ? store->getCourse(require) : nullptr;
}

float CourseConfig::Time() const {
    const CourseDataConfig* steps = StepsOf(*this);
    return steps ? steps->TotalTime() : 0.0f;
}

// The cool-down is added on top of the script's total; without such a step the result equals Time.
float CourseConfig::TotalTime() const {
    const CourseDataConfig* steps = StepsOf(*this);
    if (!steps)
        return 0.0f;
    const CourseStepConfig* coolDown = steps->CoolStep();
    return coolDown ? steps->TotalTime() + coolDown->Time() : steps->TotalTime();
}

std::string CourseConfig::TotalTimeString(const std::string& color) const {
    // The fraction is cut off; the steps' times come from the configuration and may be anything.
    const auto seconds = Saturating::Cast<std::int64_t>(TotalTime());
    const std::int64_t minutes = seconds / 60;
    const std::int64_t rest = seconds % 60;
    const std::string& shown = color.empty() ? std::string("FFFFFF") : color;
    // 125.7 seconds are cut to 125 and show 2 minutes and 5 seconds; 120 seconds show the minutes
    // alone.
    if (rest <= 0)
        return fmt::format("<color=#{0}>{1}</color>分", shown, minutes);
    return fmt::format("<color=#{0}>{1}</color>分<color=#{2}>{3}</color>秒", shown, minutes, shown, rest);
}

bool TrainingConfig::ValidPilot(std::int64_t pilotId) const { return ListsPilot(pilots, pilotId); }

void TrainingConfig::Load(const std::function<void()>& onReady) {
    AppendPilots(pilot, pilots);
    if (onReady)
        onReady();
}

// The base is named explicitly, since a plain Distance() would call this override again. A route
// of 1500 m gives 1400.
float GradeConfig::Distance() const { return GameConfig::Distance() - GRADE_DISTANCE_SHORTENING; }

} // namespace Configs
