/*
 * Takes ride results, keeps each role's grades by course path, and checks whether a ride of the
 * course plan may start. Both upload routes go through Settle, which stores the raw body once for
 * each role and ticks, then updates the ratings and, for a plan upload, the plan. CheckPlanRide
 * reads the haveNotPlay flag that MarkPlanRide sets. Uploads returns the stored bodies to other
 * code. Ratings and plans live in RiderRecords, uploads in course_settles.
 */
#include "standin/CourseRoutes.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <memory>
#include <string>
#include <string_view>

#include "standin/Database.h"
#include "standin/Envelopes.h"
#include "standin/JsonInput.h"
#include "standin/PlanComposer.h"
#include "standin/RiderRecords.h"
#include "standin/StandinServer.h"

namespace standin {

namespace {

using json = nlohmann::ordered_json;

// The grades from lowest to highest, compared ignoring case; any other text ranks below them.
int GradeRank(std::string_view grade) {
    static constexpr std::array<std::string_view, 12> GRADES = {"E", "D",  "C",  "B",   "A",   "A+",
                                                                "S", "S+", "SS", "SS+", "SSS", "SSS+"};
    for (std::size_t i = 0; i < GRADES.size(); ++i) {
        const std::string_view known = GRADES[i];
        // Lengths are compared first, so "S" does not match "S+" and equal never reads past the
        // shorter text.
        if (known.size() == grade.size() && std::equal(known.begin(), known.end(), grade.begin(), [](char a, char b) {
                return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
            }))
            return static_cast<int>(i) + 1;
    }
    return 0;
}

// Keeps one rating for each path, with the best grade in "comment" and the most recent in
// "latest". The first grade fills both, even if GradeRank does not know it.
Outcome<Done> KeepGrade(RiderRecords& records, std::int64_t role, std::int64_t path, const std::string& grade) {
    Outcome<json> ratings = records.List("courseRatings", role);
    if (!ratings)
        return Outcome<Done>::Failure(ratings.Error());
    auto found = std::find_if(ratings->begin(), ratings->end(), [path](const json& rating) {
        return RiderRecords::IdOf(rating.value("path", json())) == path;
    });
    if (found == ratings->end()) {
        ratings->push_back({{"path", path}, {"comment", grade}, {"latest", grade}});
    } else {
        // With "A+" stored, an "S" (7 over 6) replaces both texts, while a following "B" changes
        // only "latest". Equal or unknown grades leave the best one alone.
        if (GradeRank(grade) > GradeRank((*found).value("comment", std::string())))
            (*found)["comment"] = grade;
        (*found)["latest"] = grade;
    }
    return records.Put("courseRatings", role, *ratings);
}

// Marks the plan ride of the upload's day and course number done.
Outcome<Done> MarkPlanRide(RiderRecords& records, std::int64_t role, std::int64_t day, std::int64_t courseNo) {
    Outcome<json> plan = records.Get("courseGroup", role);
    if (!plan)
        return Outcome<Done>::Failure(plan.Error());
    // A role without a usable plan is no error: the upload still counts, and nothing is written
    // back.
    if (!plan->is_object() || !(*plan)["courseModel"].is_array())
        return Done{};
    for (json& planDay : (*plan)["courseModel"]) {
        if (RiderRecords::IdOf(planDay.value("day", json())) != day || !planDay["route"].is_array())
            continue;
        for (json& route : planDay["route"])
            if (RiderRecords::IdOf(route.value("courseNo", json())) == courseNo)
                route["haveNotPlay"] = true;
    }
    return records.Put("courseGroup", role, *plan);
}

// Both kinds are stored and graded alike; Plan also marks the ride in the role's course plan.
enum class Upload { Course, Plan };

MotionData Settle(RiderRecords& records, const ApiRequest& request, Upload upload) {
    Outcome<std::int64_t> role = records.Caller(request, request.Field("roleId"));
    if (!role)
        return MotionData::Fail(MotionCode::REQUEST_ERROR, role.Error());
    const std::optional<std::int64_t> ticks = RiderRecords::IdOf(request.Field("ticks"));
    const std::optional<std::int64_t> path = RiderRecords::IdOf(request.Field("path"));
    // Role and ticks together identify a ride, so an upload without a readable ticks value could
    // not be recognised when sent again.
    if (!ticks || !path)
        return MotionData::Fail(MotionCode::REQUEST_ERROR, "ticks and path must be whole numbers");
    // The body is parsed only to check its shape. The table receives request.body as it came, and
    // Uploads parses that text later.
    Outcome<nlohmann::json> body = request.Json();
    if (!body || !body->is_object())
        return MotionData::Fail(MotionCode::REQUEST_ERROR, "the ride result is no JSON object");
    const std::string grade = request.Field("comment").value_or("");
    Outcome<Done> taken = records.Data().Transaction([&]() -> Outcome<Done> {
        // The look-up runs in the same transaction as the writes. A repeat returns Done before any
        // of them, so the client gets the success reply again and the ratings stay unchanged.
        Outcome<std::vector<Database::Row>> seen =
            records.Data().Query("SELECT 1 FROM course_settles WHERE roleId = ? AND ticks = ?;", {*role, *ticks});
        if (!seen)
            return Outcome<Done>::Failure(seen.Error());
        if (!seen->empty())
            return Done{}; // the same ride again: the client retried its upload
        if (Outcome<Done> stored = records.Data().Execute(
                "INSERT INTO course_settles (roleId, ticks, path, comment, body) VALUES (?, ?, ?, ?, ?);",
                {*role, *ticks, *path, grade, request.body});
            !stored)
            return stored;
        // An upload without a grade is stored but leaves the ratings as they were.
        if (!grade.empty())
            if (Outcome<Done> kept = KeepGrade(records, *role, *path, grade); !kept)
                return kept;
        if (upload == Upload::Plan)
            return MarkPlanRide(records, *role, RiderRecords::IdOf(request.Field("day")).value_or(0),
                                RiderRecords::IdOf(request.Field("courseNo")).value_or(0));
        return Done{};
    });
    if (!taken)
        return MotionData::Fail(MotionCode::EXEC_ERROR, taken.Error());
    // The grade is echoed from this request, not read from the ratings, so it may be lower than
    // the best one kept.
    return MotionData::Ok(
        {{"comment", grade}, {"eventLevel", 0}, {"level", 0}, {"newTitleNotice", ""}, {"roleId", *role}});
}

// Success says the check ran; the data says whether that plan ride may start.
MotionData CheckPlanRide(RiderRecords& records, const ApiRequest& request) {
    Outcome<std::int64_t> role = records.Caller(request, request.Field("roleId"));
    if (!role)
        return MotionData::Fail(MotionCode::REQUEST_ERROR, role.Error());
    Outcome<json> plan = records.Get("courseGroup", *role);
    if (!plan)
        return MotionData::Fail(MotionCode::EXEC_ERROR, plan.Error());
    if (!plan->is_object())
        return MotionData::Fail(MotionCode::REQUEST_ERROR, "no course plan");
    const std::optional<std::int64_t> day = RiderRecords::IdOf(request.Field("day"));
    const std::optional<std::int64_t> courseNo = RiderRecords::IdOf(request.Field("courseNo"));
    const json& days = (*plan)["courseModel"];
    // The conditional yields a temporary list, which the range-for keeps alive for the whole loop.
    // A courseModel that is missing or no list gives no rounds and ends in the final refusal.
    for (const json& planDay : days.is_array() ? days : json::array()) {
        if (RiderRecords::IdOf(planDay.value("day", json())) != day || !planDay["route"].is_array())
            continue;
        // The first route that matches decides the answer, either way.
        for (const json& route : planDay["route"]) {
            if (RiderRecords::IdOf(route.value("courseNo", json())) != courseNo)
                continue;
            // A refusal is a failed envelope whose message the rider reads; the flag is not read.
            if (route.value("haveNotPlay", false))
                return MotionData::Fail(MotionCode::REQUEST_ERROR, "今天的课程已完成");
            return MotionData::Ok(true);
        }
    }
    return MotionData::Fail(MotionCode::REQUEST_ERROR, "计划中没有这节课程");
}

} // namespace

Outcome<Done> CourseRoutes::Register(StandinServer& server, const std::filesystem::path& folder) {
    if (Outcome<Done> schema = server.Data().Script(
            "CREATE TABLE IF NOT EXISTS course_settles (roleId INTEGER, ticks INTEGER, path INTEGER, comment TEXT,"
            " body TEXT, PRIMARY KEY (roleId, ticks));");
        !schema)
        return schema;
    // One RiderRecords is shared by the three handlers and by PlanComposer, so it lives as long as
    // any of them holds it.
    auto records = std::make_shared<RiderRecords>(server.Data());
    ApiRouter<MotionData>& api = server.GameApi();
    api.Add("POST", "/datas/courseDataSettlement",
            [records](const ApiRequest& request) { return Settle(*records, request, Upload::Course); });
    api.Add("POST", "/datas/myCourseDataSettlement",
            [records](const ApiRequest& request) { return Settle(*records, request, Upload::Plan); });
    api.Add("POST", "/courses/checkMyCourse",
            [records](const ApiRequest& request) { return CheckPlanRide(*records, request); });
    return PlanComposer::Register(server, folder, records);
}

// Returns the role's uploads in the order they were stored, since rowid grows with the inserts;
// ticks plays no part. One body that does not parse fails the whole call.
Outcome<std::vector<nlohmann::ordered_json>> CourseRoutes::Uploads(StandinServer& server, std::int64_t roleId) {
    Outcome<std::vector<Database::Row>> rows =
        server.Data().Query("SELECT body FROM course_settles WHERE roleId = ? ORDER BY rowid;", {roleId});
    if (!rows)
        return Outcome<std::vector<json>>::Failure(rows.Error());
    std::vector<json> uploads;
    for (const Database::Row& row : *rows) {
        // A stored NULL is parsed as the text "null", giving a JSON null in the list instead of an
        // error.
        Outcome<json> body = JsonInput::ParseOrdered(Database::Text(row.at(0)).value_or("null"), "stored upload");
        if (!body)
            return Outcome<std::vector<json>>::Failure(body.Error());
        uploads.push_back(std::move(*body));
    }
    return uploads;
}

} // namespace standin
