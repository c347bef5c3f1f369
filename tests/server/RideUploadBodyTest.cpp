/*
 * Compares upload bodies written straight from ride results with those made by building a whole
 * JSON tree. The comparison is on exact text, so member order, number format and escaping all
 * count. Long rides come from generated samples that are the same on each call, which lets both
 * sides be built separately. The first test also checks the body after the r member has been added
 * for sending.
 */
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/store/JsonWriter.h"
#include "server/CourseSettle.h"
#include "server/DataHandler.h"
#include "server/RideResultUpload.h"
#include "server/UploadBody.h"
#include "transport/ContentType.h"
#include "transport/HttpBody.h"

namespace {

using Json = nlohmann::ordered_json;

constexpr int HOUR_SECONDS = 3600;
// A fixed text for r, so that both ways of adding it can be compared exactly.
constexpr const char* SENT_R = "0.4211709";

// An hour of samples: no shipped ride lasts that long, and the values vary so that most floats
// take their longest written form.
std::vector<PointData> HourOfSamples() {
    std::vector<PointData> samples;
    for (int second = 1; second <= HOUR_SECONDS; ++second)
        samples.push_back({80 + second % 11, 5.0f + 3.0f * std::sin(static_cast<float>(second) / 37.0f),
                           static_cast<float>(second), 150.0f + static_cast<float>(second % 17) * 1.37f,
                           120 + second % 30, second % 8});
    return samples;
}

CourseSettle Settle(std::vector<PointData> samples) {
    // The comment mixes quotes, a backslash, a line break and Chinese characters, so a difference
    // in escaping between the two writers would show.
    CourseSettle settle = DataHandler::MakeSettle(101, 1, "S+ \"完成\" \\ \n", 250.5f, 3600, 36012.25f, 85.5f, 40, 0.9f,
                                                  0.25, std::move(samples), GameType::Course, 0, "room-7", 42);
    settle.modelName = "bike \xe2\x80\x94 one";
    return settle;
}

// The body as it was sent before: the record's tree written whole, then parsed again to add r.
std::string OldBody(const Json& record) {
    const std::string text = JsonWriter::Write(record);
    Json parsed = Json::parse(text);
    parsed.erase("r");
    std::string body = JsonWriter::Write(parsed);
    // Removes the closing brace so that r can be appended as the last member. This needs an object
    // with at least one other member, since a comma follows.
    body.pop_back();
    return body + ",\"r\":" + SENT_R + "}";
}

TEST(RideUploadBodyTest, AResultIsWrittenAndSentByteForByteAsItsWholeRecordWas) {
    CourseDIYSettle plan;
    // Assigns only the base part of the plan; the members of its own are filled in below.
    static_cast<CourseSettle&>(plan) = Settle(HourOfSamples());
    plan.courseNo = 12;
    plan.day = 3;
    plan.mapDuring = 5400;
    struct Case {
        const char* what;
        Json record;
        std::string body;
    };
    const Case CASES[] = {
        {"an hour's course", Json(Settle(HourOfSamples())), UploadBody(Settle(HourOfSamples()))},
        {"a ride without samples", Json(Settle({})), UploadBody(Settle({}))},
        {"an hour of the rider's own plan", Json(plan), UploadBody(plan)},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.body, JsonWriter::Write(c.record));
        // The text before r is added is checked above, so a failure here alone points at BodyWith.
        EXPECT_EQ(HttpBody::BodyWith(c.body, "POST", ContentType::JSON, SENT_R), OldBody(c.record));
    }
}

TEST(RideUploadBodyTest, AFreeRideIsWrittenAsItsSettleRecord) {
    RideResultUpload::Ride ride;
    ride.pathID = 7;
    ride.comment = "A";
    ride.duration = 3600;
    ride.datas = HourOfSamples();
    ride.gameType = GameType::Training;
    ride.ticks = 99;
    // The samples are passed as a copy and not moved, because Body reads the same ride again
    // below. Fields left unset above have the same defaults on both sides.
    const CourseSettle settle = DataHandler::MakeSettle(
        ride.pathID, ride.direction, ride.comment, ride.calorie, ride.duration, ride.distance, ride.cadence,
        ride.ridingPoint, ride.degree, ride.startPoint, ride.datas, ride.gameType, ride.rank, ride.roomid, ride.ticks);
    EXPECT_EQ(RideResultUpload::Body(ride), JsonWriter::Write(Json(settle)));
    // Equal texts could both lack samples; the count of 3600 rules that out.
    EXPECT_EQ(Json::parse(RideResultUpload::Body(ride))["datas"].size(), static_cast<std::size_t>(HOUR_SECONDS));
}

} // namespace
