#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/ConfigJson.h"

namespace Configs {

class FtpGroup;
class HintConfig;

// One step of a step script. The running values (live*) and the rider's load level are the
// store's; everything else comes from the server.
class CourseStepConfig {
public:
    std::int32_t courseStep = 0; // the sort key
    float stepTime = 0;          // seconds
    float liveTime = 0;          // store: the step's end time
    std::int32_t obstacleValue = 0;
    std::int32_t liveObstacle = 0; // store: running sum of obstacleValue, the level the step sets
    std::int32_t bodyObstacle = 0; // store: the level for the signed-in rider and bike
    std::int32_t cadencePRM = 0;   // target cadence; 0 marks a cool-down step
    float ftp = 0;                 // target power, percent of the rider's FTP
    float power = 0;
    float showTimeStart = 0;
    float showTimeEnd = 0;
    float distance = 0;     // metres
    float liveDistance = 0; // store: running sum of distance
    std::int32_t pathProperty = 0;
    std::string hint;                // coach hint ids separated by ",", "，" or " "
    std::vector<std::int32_t> hints; // store: parsed from hint
    std::string animation;

    std::int32_t Step() const { return courseStep; }
    float Time() const { return stepTime; }
    float LiveTime() const { return liveTime; }
    std::int32_t Obstacle() const { return obstacleValue; }
    std::int32_t LiveObstacle() const { return liveObstacle; }
    std::int32_t BodyObstacle() const { return bodyObstacle; }
    std::int32_t Cadence() const { return cadencePRM; }
    float FTP() const { return ftp; }
    float Power() const { return power; }
    float ShowTimeStart() const { return showTimeStart; }
    float ShowTimeEnd() const { return showTimeEnd; }
    float Distance() const { return distance; }
    float LiveDistance() const { return liveDistance; }
    std::int32_t Property() const { return pathProperty; }
    const std::string& Animation() const { return animation; }
    std::int32_t HintID() const { return hints.empty() ? 0 : hints.front(); }
    // The coach hint of HintID, or null.
    HintConfig* Hint() const;

    // Parses hint into hints.
    void Calc();
    // Takes the running values on from the step before (none for the first step).
    void FlowStep(const CourseStepConfig* previous);
    // bodyObstacle from the bike's power table (null: the bike has none) and the rider's FTP in watts.
    void CalcBodyObstacle(const FtpGroup* table, float riderFtp);
    // Moves one hint, chosen at random, to the front.
    void Active();

    CONFIG_FIELDS(CourseStepConfig, courseStep, stepTime, obstacleValue, cadencePRM, ftp, power, showTimeStart,
                  showTimeEnd, distance, pathProperty, hint, animation)
};

// The step script of a route, row of table 7, keyed by courseId (the route's pathData).
class CourseDataConfig {
public:
    std::string courseId;
    std::vector<CourseStepConfig> courseDataVos; // the riding steps once Calc has run
    std::optional<CourseStepConfig> coolStep;    // store
    float totalTime = 0;                         // store: seconds of the riding steps
    float totalDistance = 0;                     // store: metres of the riding steps

    const std::string& CourseID() const { return courseId; }
    const std::vector<CourseStepConfig>& Steps() const { return courseDataVos; }
    std::vector<CourseStepConfig>& Steps() { return courseDataVos; }
    const CourseStepConfig* CoolStep() const { return coolStep ? &*coolStep : nullptr; }
    float TotalTime() const { return totalTime; }
    float TotalDistance() const { return totalDistance; }

    // Sorts the steps, takes the cool-down step out, drops every step without a cadence and sums
    // the rest. Run once, when the table arrives.
    void Calc();
    // Every riding step; the cool-down step keeps its level.
    void CalcBodyObstacle(const FtpGroup* table, float riderFtp);

    CONFIG_FIELDS(CourseDataConfig, courseId, courseDataVos)
};

} // namespace Configs
