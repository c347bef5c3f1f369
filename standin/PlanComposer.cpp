/*
 * Builds a training plan from a course name by cutting the name into a type and a difficulty and
 * looking both up in recipes read from plans.json. Register parses the recipes once and adds the
 * route only if the file exists; the handler then shares the parsed recipes between requests.
 * Compose stores its plan as the role's courseGroup record before it answers, so the reply matches
 * what was stored. A name without a usable recipe changes only the name and role of the stored
 * plan.
 */
#include "standin/PlanComposer.h"

#include <chrono>
#include <ctime>
#include <fstream>
#include <sstream>

#include <fmt/format.h>

#include "standin/ApiRequest.h"
#include "standin/Envelopes.h"
#include "standin/JsonInput.h"
#include "standin/RiderRecords.h"
#include "standin/StandinServer.h"

namespace standin {

namespace {

using json = nlohmann::ordered_json;

// The first `count` characters of a UTF-8 text as bytes.
std::size_t CharactersEnd(const std::string& text, std::size_t count) {
    // Steps over one lead byte and then its continuation bytes (10xxxxxx), so a cut never falls
    // inside a character. For two characters of three bytes each and a count of 2 the result is 6;
    // a text with fewer characters gives its full size.
    std::size_t at = 0;
    for (std::size_t seen = 0; seen < count && at < text.size(); ++seen) {
        ++at;
        while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80)
            ++at;
    }
    return at;
}

std::string LocalNowText() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    // The tm fields count years from 1900 and months from 0, hence the two additions; year 124 and
    // month 2 print as 2024-03.
    return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                       local.tm_hour, local.tm_min, local.tm_sec);
}

MotionData Compose(RiderRecords& records, const json& recipes, const ApiRequest& request) {
    Outcome<std::int64_t> role = records.Caller(request, request.Field("roleId"));
    if (!role)
        return MotionData::Fail(MotionCode::REQUEST_ERROR, role.Error());
    const std::string name = request.Field("courseName").value_or("");
    const std::size_t split = CharactersEnd(name, 2);
    const std::string type = name.substr(0, split);
    const std::string difficulty = name.substr(split);
    // The key is tested first because a const JSON object cannot add a missing one. The
    // conditional yields a temporary copy, which the reference keeps alive to the end of the
    // function.
    const json& courses = recipes["types"].contains(type) ? recipes["types"][type] : json();
    const json& shape = recipes["difficulties"].contains(difficulty) ? recipes["difficulties"][difficulty] : json();
    // An empty course list has to leave here too, since the rotation below takes a remainder by
    // its size.
    if (!courses.is_array() || courses.empty() || !shape.is_object()) {
        // A name of no recipe keeps the stored plan under the new name, as the plain creation does.
        Outcome<json> stored = records.Get("courseGroup", *role);
        if (!stored)
            return MotionData::Fail(MotionCode::EXEC_ERROR, stored.Error());
        json renamed = stored->is_object() ? *stored : json::object();
        renamed["courseName"] = name;
        renamed["roleId"] = *role;
        if (Outcome<Done> kept = records.Put("courseGroup", *role, renamed); !kept)
            return MotionData::Fail(MotionCode::EXEC_ERROR, kept.Error());
        return MotionData::Ok(renamed);
    }
    // A recipe without days gives a plan with an empty courseModel, and one without ridesPerDay
    // gets one ride a day.
    const int days = shape.value("days", 0);
    const int rides = shape.value("ridesPerDay", 1);
    json model = json::array();
    // Runs on across the days instead of restarting: with courses A, B, C and two rides a day, day
    // 1 gets A and B, day 2 gets C and A.
    std::size_t next = 0;
    for (int day = 1; day <= days; ++day) {
        json route = json::array();
        for (int ride = 1; ride <= rides; ++ride)
            route.push_back({{"haveNotPlay", false}, {"courseNo", ride}, {"path", courses[next++ % courses.size()]}});
        model.push_back({{"courseNum", rides}, {"day", day}, {"route", std::move(route)}});
    }
    json plan = {{"courseName", name}, {"createdAt", LocalNowText()},    {"degree", 0.0}, {"remainTime", days},
                 {"roleId", *role},    {"courseModel", std::move(model)}};
    // Replaces the role's whole record, so nothing of an earlier plan is carried over, unlike in
    // the renaming branch above.
    if (Outcome<Done> stored = records.Put("courseGroup", *role, plan); !stored)
        return MotionData::Fail(MotionCode::EXEC_ERROR, stored.Error());
    return MotionData::Ok(plan);
}

} // namespace

Outcome<Done> PlanComposer::Register(StandinServer& server, const std::filesystem::path& folder,
                                     std::shared_ptr<RiderRecords> records) {
    const std::filesystem::path file = folder / "plans.json";
    std::error_code error;
    // Leaving without adding a route keeps the handler registered before. The error_code form of
    // exists reports trouble with the path as false instead of throwing.
    if (folder.empty() || !std::filesystem::exists(file, error))
        return Done{};
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    Outcome<json> recipes = JsonInput::ParseOrdered(text.str(), file.string());
    if (!recipes)
        return Outcome<Done>::Failure(recipes.Error());
    // The recipes sit behind a shared pointer so that copies of the handler do not copy them.
    // Later edits of plans.json are not seen until Register runs again.
    server.GameApi().Add("POST", "/courses/generateMyCourse",
                         [records, shared = std::make_shared<json>(std::move(*recipes))](const ApiRequest& request) {
                             return Compose(*records, *shared, request);
                         });
    return Done{};
}

} // namespace standin
