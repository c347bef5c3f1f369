/*
 * Turns a route's step script into the running figures a ride uses. CourseDataConfig::Calc has to
 * run first, since it orders and filters the steps and fills liveObstacle, from which
 * CalcBodyObstacle then derives each riding step's level. Active reorders the hints that Calc
 * parsed, and Hint looks up the front one.
 */
#include "server/CourseDataConfig.h"

#include <algorithm>

#include <fmt/format.h>

#include "base/ConfigText.h"
#include "platform/core/Random.h"
#include "server/ConfigManager.h"
#include "server/FtpConfig.h"

namespace Configs {

HintConfig* CourseStepConfig::Hint() const {
    ConfigManager* store = ConfigManager::Instance();
    return store ? store->getHint(HintID()) : nullptr;
}

void CourseStepConfig::Calc() {
    hints = ParseIdList(hint, {",", FULL_WIDTH_COMMA, " "}, fmt::format("the hint of step {}", courseStep));
}

void CourseStepConfig::FlowStep(const CourseStepConfig* previous) {
    if (!previous) {
        liveTime = stepTime;
        liveObstacle = obstacleValue;
        liveDistance = distance;
        return;
    }
    liveTime = stepTime + previous->liveTime;
    liveObstacle = obstacleValue + previous->liveObstacle;
    liveDistance = distance + previous->liveDistance;
}

void CourseStepConfig::CalcBodyObstacle(const FtpGroup* table, float riderFtp) {
    if (riderFtp > 0 && table) {
        // ftp is a percentage: 80 for a rider of 250 W asks for 200 W.
        const float watt = ftp * riderFtp * 0.01f; // single precision, in this order
        bodyObstacle = table->GetLoadLevel(cadencePRM, watt, liveObstacle);
        return;
    }
    bodyObstacle = liveObstacle;
}

void CourseStepConfig::Active() {
    if (hints.empty())
        return;
    const int chosen = Random::Range(0, static_cast<int>(hints.size()));
    // The hints before the chosen one move back a place and none is lost: 4, 7, 9 with chosen 2
    // becomes 9, 4, 7.
    std::rotate(hints.begin(), hints.begin() + chosen, hints.begin() + chosen + 1);
}

void CourseDataConfig::Calc() {
    coolStep.reset();
    std::stable_sort(courseDataVos.begin(), courseDataVos.end(),
                     [](const CourseStepConfig& a, const CourseStepConfig& b) { return a.courseStep < b.courseStep; });
    // Only the last step in order can become the cool-down; it is copied now because the erase
    // below drops it.
    if (!courseDataVos.empty() && courseDataVos.back().cadencePRM == 0)
        coolStep = courseDataVos.back();
    std::erase_if(courseDataVos, [](const CourseStepConfig& step) { return step.cadencePRM == 0; });

    totalTime = 0;
    totalDistance = 0;
    const CourseStepConfig* previous = nullptr;
    for (CourseStepConfig& step : courseDataVos) {
        totalTime += step.stepTime;
        totalDistance += step.distance;
        step.Calc();
        step.FlowStep(previous);
        // The last riding step's call wins: steps of 60 and 30 s and a cool-down of 20 s give it
        // liveTime 110, while totalTime stays 90.
        if (coolStep)
            coolStep->FlowStep(&step);
        previous = &step;
    }
}

void CourseDataConfig::CalcBodyObstacle(const FtpGroup* table, float riderFtp) {
    for (CourseStepConfig& step : courseDataVos)
        step.CalcBodyObstacle(table, riderFtp);
}

} // namespace Configs
