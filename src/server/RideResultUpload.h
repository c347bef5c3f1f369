#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/GameType.h"
#include "server/CourseRecords.h"
#include "server/RideRecords.h"

// The upload of a free ride's result ("/datas/courseDataSettlement"): the ride record built from
// what the mode passes, POSTed with the account's token. A reply whose envelope reports failure
// is a failure like a failed transfer, so the caller's retry covers both. Main thread only.
class RideResultUpload {
public:
    struct Ride {
        std::int64_t pathID = 0;
        std::int32_t direction = 0;
        std::string comment;
        float calorie = 0;
        float duration = 0; // seconds
        float distance = 0; // metres
        float cadence = 0;
        float ridingPoint = 0;
        float degree = 0;
        double startPoint = 0;
        std::vector<PointData> datas;
        GameType gameType = GameType::Training;
        std::int32_t rank = 0;
        std::string roomid;
        std::int64_t ticks = 0; // the ride's end, UTC ticks; a retry sends the same
    };

    using Callback = std::function<void(const NotifiedData* reply)>; // none when the reply has none
    using ErrorCallback = std::function<void(const std::string& error)>;

    // The text of the hub's settle record (key order, aggregates) of the ride.
    static std::string Body(const Ride& ride);
    // On success the statistics and the grade map are refreshed one after the other, then the
    // callback runs; a failed transfer or a failure reply calls onError instead.
    static void Send(const Ride& ride, Callback callback, ErrorCallback onError);
};
