/*
 * Lets a role claim the reward of a career step over HTTP. Registration creates the two tables,
 * loads role levels from the fixture and then adds the route. A claim checks the step, the role's
 * level and earlier claims before it writes anything, then records the claim, marks the step and
 * extends the owned equipment, all inside one transaction.
 */
#include "standin/CareerRoutes.h"

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <fmt/format.h>

#include "standin/Database.h"
#include "standin/Envelopes.h"
#include "standin/JsonInput.h"
#include "standin/RiderRecords.h"
#include "standin/StandinServer.h"

namespace standin {

namespace {

using json = nlohmann::ordered_json;

constexpr std::int64_t FIRST_LEVEL = 1;

Outcome<Done> SeedLevels(Database& database, const std::filesystem::path& file) {
    // The fixture is optional: without it nothing is seeded, and roles with no stored row count as
    // level 1.
    if (!std::filesystem::exists(file))
        return Done{};
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    Outcome<json> levels = JsonInput::ParseOrdered(text.str(), "fixture " + file.string());
    if (!levels)
        return Outcome<Done>::Failure(levels.Error());
    if (!levels->is_array())
        return Outcome<Done>::Failure("fixture levels.json is no list");
    for (std::size_t i = 0; i < levels->size(); ++i) {
        const json& entry = (*levels)[i];
        const std::optional<std::int64_t> role = RiderRecords::IdOf(entry.value("roleId", json()));
        const std::optional<std::int64_t> level = RiderRecords::IdOf(entry.value("level", json()));
        if (!role || !level)
            return Outcome<Done>::Failure(fmt::format("fixture levels.json, entry {}: roleId and level", i));
        // Replacing lets the fixture win over a stored level at each registration; roles it does
        // not name keep the row they have.
        if (Outcome<Done> stored = database.Execute(
                "INSERT OR REPLACE INTO career_levels (roleId, level) VALUES (?, ?);", {*role, *level});
            !stored)
            return stored;
    }
    return Done{};
}

// A missing row, a failed query and a value that is no integer all read as level 1.
std::int64_t LevelOf(Database& database, std::int64_t role) {
    Outcome<std::vector<Database::Row>> rows =
        database.Query("SELECT level FROM career_levels WHERE roleId = ?;", {role});
    if (!rows || rows->empty())
        return FIRST_LEVEL;
    return Database::Integer(rows->front().at(0)).value_or(FIRST_LEVEL);
}

MotionData Refused(const std::string& why) { return MotionData::Fail(MotionCode::REQUEST_ERROR, why); }

// Adds the item at most once. Without an item, or when the equipment record is no object, it
// succeeds and writes nothing, so the claim itself still stands.
Outcome<Done> AddOwnedItem(RiderRecords& records, std::int64_t role, const std::string& item) {
    Outcome<json> equipment = records.Get("equipment", role);
    if (!equipment)
        return Outcome<Done>::Failure(equipment.Error());
    if (!equipment->is_object() || item.empty())
        return Done{};
    json& owned = (*equipment)["roleEquipmentVos"];
    if (!owned.is_array())
        owned = json::array();
    for (const json& id : owned)
        if (id == item)
            return Done{};
    owned.push_back(item);
    return records.Put("equipment", role, *equipment);
}

MotionData Claim(RiderRecords& records, const ApiRequest& request) {
    Outcome<std::int64_t> role = records.Caller(request, request.Field("roleId"));
    if (!role)
        return Refused(role.Error());
    const std::optional<std::int64_t> grade = RiderRecords::IdOf(request.Field("roleGrade"));
    if (!grade)
        return Refused("roleGrade must be a level");
    // A refusal is an expected answer, not a database failure: the lambda notes it here and
    // returns Done before its first write. After the transaction, a failure becomes EXEC_ERROR and
    // a noted refusal REQUEST_ERROR.
    std::string refusal;
    std::string item = request.Field("equipmentId").value_or("");
    Outcome<Done> claimed = records.Data().Transaction([&]() -> Outcome<Done> {
        Outcome<json> career = records.List("career", *role);
        if (!career)
            return Outcome<Done>::Failure(career.Error());
        json* step = nullptr;
        // The search runs to the end, so the last step of that level wins. The pointer aims into
        // career, which must not grow or be reassigned before Put stores it.
        for (json& entry : *career)
            if (RiderRecords::IdOf(entry.value("rewardlevel", json())) == grade)
                step = &entry;
        if (!step) {
            refusal = fmt::format("no career step of level {}", *grade);
            return Done{};
        }
        if (LevelOf(records.Data(), *role) < *grade) {
            refusal = fmt::format("level {} is not reached yet", *grade);
            return Done{};
        }
        Outcome<std::vector<Database::Row>> seen =
            records.Data().Query("SELECT 1 FROM career_claims WHERE roleId = ? AND level = ?;", {*role, *grade});
        if (!seen)
            return Outcome<Done>::Failure(seen.Error());
        // Either trace is enough: a row in career_claims, or a step whose record already carries
        // the flag without such a row.
        if (!seen->empty() || step->value("isdraw", false)) {
            refusal = "the reward was claimed already";
            return Done{};
        }
        // An equipmentId sent by the client takes precedence; the step's own mark is used when
        // that is absent or empty.
        if (item.empty())
            item = step->value("mark", std::string());
        (*step)["isdraw"] = true;
        if (Outcome<Done> stored =
                records.Data().Execute("INSERT INTO career_claims (roleId, level) VALUES (?, ?);", {*role, *grade});
            !stored)
            return stored;
        if (Outcome<Done> stored = records.Put("career", *role, *career); !stored)
            return stored;
        return AddOwnedItem(records, *role, item);
    });
    if (!claimed)
        return MotionData::Fail(MotionCode::EXEC_ERROR, claimed.Error());
    if (!refusal.empty())
        return Refused(refusal);
    // Role 7 claiming level 3 gets the id "7-3", with roleGrade "3" and roleId "7" sent as
    // strings.
    return MotionData::Ok({{"createdAt", ""},
                           {"equipmentId", item},
                           {"id", fmt::format("{}-{}", *role, *grade)},
                           {"roleGrade", std::to_string(*grade)},
                           {"roleId", std::to_string(*role)},
                           {"updatedAt", ""}});
}

} // namespace

Outcome<Done> CareerRoutes::Register(StandinServer& server, const std::filesystem::path& folder) {
    // The tables have to exist before SeedLevels inserts into them.
    if (Outcome<Done> schema =
            server.Data().Script("CREATE TABLE IF NOT EXISTS career_levels (roleId INTEGER PRIMARY KEY, level INTEGER);"
                                 "CREATE TABLE IF NOT EXISTS career_claims (roleId INTEGER, level INTEGER,"
                                 " PRIMARY KEY (roleId, level));");
        !schema)
        return schema;
    if (Outcome<Done> seeded = SeedLevels(server.Data(), folder / "levels.json"); !seeded)
        return seeded;
    // The route's lambda shares ownership, so the records outlive this call.
    auto records = std::make_shared<RiderRecords>(server.Data());
    server.GameApi().Add("POST", "/career/save",
                         [records](const ApiRequest& request) { return Claim(*records, request); });
    return Done{};
}

} // namespace standin
