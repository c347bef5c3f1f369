/*
 * Puts a promotion step around the settlement route that the course routes have already
 * registered. Register fetches that earlier handler and adds one of its own under the same path,
 * which sends grade races to Promotion::Settle and passes other results straight on. Settle lets
 * the earlier handler store the result, then judges the race and records the outcome in
 * promotion_levels, one row per race, and promotion_grades, the best level per role. GradeMatchOf
 * reads that best level back, so a promotion decides the level of the role's next race and of the
 * map answer.
 */
#include "standin/PromotionRoutes.h"

#include <algorithm>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "standin/Database.h"
#include "standin/Envelopes.h"
#include "standin/JsonInput.h"
#include "standin/RiderRecords.h"
#include "standin/StandinServer.h"

namespace standin {

namespace {

using json = nlohmann::ordered_json;

// Used for both the lookup and the replacement in Register, which must name the same route.
constexpr const char* SETTLE_PATH = "/datas/courseDataSettlement";

// The ladder's level ids, lowest first, from the "grades" list of the configuration fixtures.
Outcome<std::vector<std::int64_t>> ReadLadder(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return Outcome<std::vector<std::int64_t>>::Failure("cannot read " + file.string());
    std::ostringstream text;
    text << in.rdbuf();
    Outcome<json> config = JsonInput::ParseOrdered(text.str(), "fixture " + file.string());
    if (!config)
        return Outcome<std::vector<std::int64_t>>::Failure(config.Error());
    std::vector<std::int64_t> levels;
    // A configuration without a grades list gives an empty ladder rather than an error; no race
    // can then lead to a promotion.
    const json grades = config->is_object() ? config->value("grades", json::array()) : json::array();
    for (const json& grade : grades.is_array() ? grades : json::array())
        if (std::optional<std::int64_t> id =
                RiderRecords::IdOf(grade.is_object() ? grade.value("levelId", json()) : json()))
            levels.push_back(*id);
    // next() searches this list with upper_bound, which needs ascending order.
    std::sort(levels.begin(), levels.end());
    return levels;
}

std::optional<std::int64_t> StoredLevel(Database& data, std::int64_t role) {
    Outcome<std::vector<Database::Row>> rows =
        data.Query("SELECT levelId FROM promotion_grades WHERE roleId = ?;", {role});
    // A failed query and a role without a row both come out as none, so callers cannot tell them
    // apart.
    if (!rows || rows->empty())
        return std::nullopt;
    return Database::Integer(rows->front().at(0));
}

// The grade match the role races now: the shared map, at the role's own level once it has one.
Outcome<json> GradeMatchOf(RiderRecords& records, std::int64_t role) {
    Outcome<json> shared = records.Get("gradeMap", RiderRecords::SHARED);
    if (!shared)
        return shared;
    // Without a stored map riseTerm is 0, and as places start at 1 no race can qualify.
    json match = shared->is_object() ? *shared : json{{"levelId", 0}, {"riseTerm", 0}};
    // Only the level is replaced; riseTerm and the other fields remain those of the shared map.
    if (std::optional<std::int64_t> own = StoredLevel(records.Data(), role))
        match["levelId"] = *own;
    return match;
}

// Holds what both promotion handlers need. One instance is shared by them and lives as long as
// either is registered.
class Promotion {
public:
    using Handler = ApiRouter<MotionData>::Handler;

    // The ladder must arrive sorted ascending, and storing must be callable, as Settle calls it
    // without a check.
    Promotion(StandinServer& server, std::vector<std::int64_t> ladder, Handler storing)
        : records(server.Data()), levels(std::move(ladder)), store(std::move(storing)) {}

    // The course routes keep the result itself (once per ride end); the level is decided here.
    MotionData Settle(const ApiRequest& request) {
        // Storing comes first, and its failure is returned as it is, so a race that was not kept
        // is not judged. The checks further down run after the result has been handed over.
        MotionData kept = store(request);
        if (!kept.success)
            return kept;
        Outcome<std::int64_t> role = records.Caller(request, request.Field("roleId"));
        if (!role)
            return MotionData::Fail(MotionCode::REQUEST_ERROR, role.Error());
        Outcome<nlohmann::json> body = request.Json();
        const std::optional<std::int64_t> ticks = RiderRecords::IdOf(request.Field("ticks"));
        const std::optional<std::int64_t> place = RiderRecords::IdOf(request.Field("rank"));
        // The order of the tests matters: the body must be known to be an object before degree is
        // looked up. A missing degree becomes null there and is refused as not a number.
        if (!body || !body->is_object() || !ticks || !place || !(*body)["degree"].is_number())
            return MotionData::Fail(MotionCode::REQUEST_ERROR, "ticks, rank and degree must be numbers");
        const bool isCompleted = (*body)["degree"].get<double>() >= 1;
        // Lives outside the transaction because the reply needs it afterwards; 0 means that this
        // race brought no promotion.
        std::int64_t reached = 0;
        // The lookup, the race row and the new grade belong together: a race row kept without its
        // grade would make a retry report a level the role never received.
        Outcome<Done> taken = records.Data().Transaction([&]() -> Outcome<Done> {
            Outcome<std::vector<Database::Row>> seen = records.Data().Query(
                "SELECT reached FROM promotion_levels WHERE roleId = ? AND ticks = ?;", {*role, *ticks});
            if (!seen)
                return Outcome<Done>::Failure(seen.Error());
            if (!seen->empty()) { // the same race again: the client retried its upload
                // The answer comes from the stored row and is not judged again. By now the role
                // may already stand on the new level, and a second judgement would lift it once
                // more.
                reached = Database::Integer(seen->front().at(0)).value_or(0);
                return Done{};
            }
            Outcome<json> match = GradeMatchOf(records, *role);
            if (!match)
                return Outcome<Done>::Failure(match.Error());
            const std::int64_t level = RiderRecords::IdOf((*match)["levelId"]).value_or(0);
            const std::int64_t places = RiderRecords::IdOf((*match)["riseTerm"]).value_or(0);
            // With riseTerm 3, a completed race in place 3 reaches the next level, while place 4,
            // or place 1 with degree 0.9, leaves reached at 0.
            if (isCompleted && *place >= 1 && *place <= places)
                reached = next(level);
            // Written for races without a promotion too, with reached 0, so their retries are
            // recognised as well. The level stored is the one raced at, not the one reached.
            if (Outcome<Done> stored = records.Data().Execute(
                    "INSERT INTO promotion_levels (roleId, ticks, levelId, rank, reached) VALUES (?, ?, ?, ?, ?);",
                    {*role, *ticks, level, *place, reached});
                !stored)
                return stored;
            // A role without a grade counts as 0, so an unsuccessful race ends here and never
            // writes a grade row.
            if (reached <= StoredLevel(records.Data(), *role).value_or(0))
                return Done{};
            return records.Data().Execute("INSERT OR REPLACE INTO promotion_grades (roleId, levelId) VALUES (?, ?);",
                                          {*role, reached});
        });
        if (!taken)
            return MotionData::Fail(MotionCode::EXEC_ERROR, taken.Error());
        // The level is what this race reached, so it is 0 after a race without promotion even if
        // the role holds a grade.
        return MotionData::Ok(
            {{"comment", ""}, {"eventLevel", 0}, {"level", reached}, {"newTitleNotice", ""}, {"roleId", *role}});
    }

    MotionData GradeMap(const ApiRequest& request) {
        Outcome<std::int64_t> role = records.Caller(request, std::nullopt);
        if (!role)
            return MotionData::Fail(MotionCode::REQUEST_ERROR, role.Error());
        Outcome<json> match = GradeMatchOf(records, *role);
        if (!match)
            return MotionData::Fail(MotionCode::EXEC_ERROR, match.Error());
        return MotionData::Ok(std::move(*match));
    }

private:
    // The level above, or 0 at the top of the ladder (or off it).
    std::int64_t next(std::int64_t level) const {
        // upper_bound finds the first level greater than the given one. On a ladder of 10, 20, 30,
        // level 10 gives 20 and 30 gives 0; 15 also gives 0, because the extra search requires the
        // level itself to be on the ladder.
        auto above = std::upper_bound(levels.begin(), levels.end(), level);
        return above == levels.end() || std::find(levels.begin(), levels.end(), level) == levels.end() ? 0 : *above;
    }

    RiderRecords records;
    std::vector<std::int64_t> levels;
    Handler store;
};

} // namespace

Outcome<Done> PromotionRoutes::Register(StandinServer& server, const std::filesystem::path& configFolder) {
    Outcome<std::vector<std::int64_t>> ladder = ReadLadder(configFolder / "match.json");
    if (!ladder)
        return Outcome<Done>::Failure(ladder.Error());
    if (Outcome<Done> schema = server.Data().Script(
            "CREATE TABLE IF NOT EXISTS promotion_levels (roleId INTEGER, ticks INTEGER, levelId INTEGER,"
            " rank INTEGER, reached INTEGER, PRIMARY KEY (roleId, ticks));"
            "CREATE TABLE IF NOT EXISTS promotion_grades (roleId INTEGER PRIMARY KEY, levelId INTEGER);");
        !schema)
        return schema;
    ApiRouter<MotionData>& api = server.GameApi();
    // Must be fetched before Add below puts the new handler on this path, or the new handler would
    // have nothing to pass results on to.
    ApiRouter<MotionData>::Handler others = api.Find("POST", SETTLE_PATH);
    if (!others)
        return Outcome<Done>::Failure("the promotion routes need the course routes registered first");
    auto promotion = std::make_shared<Promotion>(server, std::move(*ladder), others);
    api.Add("POST", SETTLE_PATH, [promotion, others](const ApiRequest& request) {
        // A missing or unreadable model gives none, which equals no number, so such a request goes
        // to the earlier handler.
        if (RiderRecords::IdOf(request.Field("model")) == GRADE_MODEL)
            return promotion->Settle(request);
        return others(request);
    });
    api.Add("GET", "/game/getQualifyingMap",
            [promotion](const ApiRequest& request) { return promotion->GradeMap(request); });
    return Done{};
}

Outcome<std::int64_t> PromotionRoutes::BestLevel(StandinServer& server, std::int64_t roleId) {
    // Reads the grade table directly, so the level of the shared map is not reported for a role
    // that has not been promoted.
    std::optional<std::int64_t> level = StoredLevel(server.Data(), roleId);
    if (!level)
        return Outcome<std::int64_t>::Failure("no promotion yet");
    return *level;
}

} // namespace standin
