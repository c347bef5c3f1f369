#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/store/Json.h"
#include "server/RideRecords.h"

// The result of a solo ride as the hub uploads it: written whole, keys in declaration order.
// Built by the hub from the ride's arguments; the six aggregates come from the samples (Calc).
struct CourseSettle {
    float burning = 0; // kilocalories
    float cadence = 0; // average, rpm
    std::string unlockPath = "0";
    std::string comment; // the ride's grade text; empty for trainings and grade races
    float degree = 0;    // pass rate of the ride mode
    std::int32_t direction = 0;
    float distance = 0; // metres
    float during = 0;   // seconds
    float exp = 0;      // riding points
    float fraction = 0;
    std::int64_t path = 0; // route id
    std::int64_t roleId = 0;
    std::int32_t model = 0; // game type
    double startpoint = 0;
    std::vector<PointData> datas;
    std::int32_t rank = 0; // place of a grade race, else 0
    float watt = 0;
    float heartRate = 0;
    float averageVelocity = 0;
    float drag = 0;
    float maxAverageVelocity = 0;
    float maxHeartRate = 0;
    std::string roomId;
    std::int64_t ticks = 0; // ride end, UTC ticks
    std::string modelName;
    std::string machineCode;
    std::string deviceUnionId;
    std::string wexoUid;

    float Calorie() const { return burning; }
    float AvgCadence() const { return cadence; }
    float PassRate() const { return degree; }
    float Time() const { return during; }
    float Score() const { return fraction; }
    std::int64_t PathID() const { return path; }
    std::int32_t GameType() const { return model; }
    float MaxVelocity() const { return maxAverageVelocity; }

    // The means of watt, heartRate, speed and drag and the largest speed and heartRate of the
    // samples; all six 0 without samples.
    void Calc();

    JSON_ORDERED_RECORD(CourseSettle, burning, cadence, unlockPath, comment, degree, direction, distance, during, exp,
                        fraction, path, roleId, model, startpoint, datas, rank, watt, heartRate, averageVelocity, drag,
                        maxAverageVelocity, maxHeartRate, roomId, ticks, modelName, machineCode, deviceUnionId, wexoUid)
};

// The result of a ride of the rider's own course plan: the base keys, then the plan's.
struct CourseDIYSettle : CourseSettle {
    std::int64_t courseNo = 0;
    std::int32_t day = 0;
    std::int64_t mapDuring = 0; // the plan's total time as the caller gives it

    std::int64_t CourseNumber() const { return courseNo; }
    std::int32_t Day() const { return day; }
    std::int64_t TotalTime() const { return mapDuring; }

    friend void to_json(nlohmann::ordered_json& json, const CourseDIYSettle& settle) {
        json = static_cast<const CourseSettle&>(settle);
        json["courseNo"] = settle.courseNo;
        json["day"] = settle.day;
        json["mapDuring"] = settle.mapDuring;
    }
};

// The body of the recorded-rider fetch.
struct RandData {
    std::int32_t model = 0; // game type
    std::int64_t routeId = 0;

    JSON_ORDERED_RECORD(RandData, model, routeId)
};
