#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/store/Json.h"

// One ride sample a second, written into a ride upload in this field order.
struct PointData {
    std::int32_t rate = 0; // Cadence, rpm.
    float speed = 0;       // m/s.
    float timer = 0;       // Seconds of ride time.
    float watt = 0;
    std::int32_t heartRate = 0;
    std::int32_t drag = 0; // Load level.

    JSON_ORDERED_RECORD(PointData, rate, speed, timer, watt, heartRate, drag)
};

// One recorded sample of a recorded rider.
struct DataItem {
    std::string rhythm; // Cadence as recorded; the ride does not use it.
    float speed = 0;    // m/s.
    float timer = 0;    // Seconds of ride time at which the sample ends.

    float Speed() const { return speed; }
    float Time() const { return timer; }

    NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(DataItem, rhythm, speed, timer)
};

// A recorded rider, as the server lists them for a route.
struct NPCData {
    std::string id;
    std::string roleId;
    std::string path;
    std::int32_t model = 0;
    std::string startpoint;
    std::int32_t during = 0;
    std::string equipments; // Cloth id, bike id, then further comma-separated values.
    std::string userName;
    std::int32_t regionCity = 0;
    std::string headIcon;
    std::int32_t title = 0;
    std::int32_t direction = 0;
    std::vector<DataItem> datas;
    float totalDistance = 0; // Computed by Calc, never read from the reply.

    // totalDistance := the sum of the samples' speeds.
    void Calc();
    std::int64_t ClothId() const;
    std::int64_t BikeId() const;
    // The third piece of equipments ("男", "女" or as the server gives it); empty when missing.
    std::string Sex() const;

    NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(NPCData, id, roleId, path, model, startpoint, during, equipments,
                                                userName, regionCity, headIcon, title, direction, datas)
};
