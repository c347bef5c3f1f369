/*
 * Finds the role behind a token and keeps JSON records as text in data_records, looked up by kind
 * and role. Caller builds on RoleOf, List on Get, and IsKnownRole on EachListedRider and RowRole.
 * The tables are not created here, so they must exist before the first call. Get, Put and List
 * pass a database failure on, while RoleOf, IsKnownRole and EachListedRider carry on as if the
 * query had found no rows.
 */
#include "standin/RiderRecords.h"

#include <charconv>
#include <vector>

#include "standin/ApiRequest.h"
#include "standin/Database.h"
#include "standin/JsonInput.h"
#include "standin/LoginRoutes.h"

namespace standin {

std::optional<std::int64_t> RiderRecords::RoleOf(const std::string& token) {
    if (token.empty())
        return std::nullopt;
    Outcome<std::vector<Database::Row>> rows =
        database.Query("SELECT roleId FROM data_sessions WHERE token = ?;", {token});
    // A row in data_sessions wins; the sign-in tokens are asked only when the query fails or finds
    // nothing.
    if (rows && !rows->empty())
        return Database::Integer(rows->front().at(0));
    return LoginRoutes::RoleOfToken(database, token);
}

Outcome<std::int64_t> RiderRecords::Caller(const ApiRequest& request, const std::optional<std::string>& named) {
    const std::optional<std::int64_t> role = RoleOf(request.token);
    if (!role)
        return Outcome<std::int64_t>::Failure("unknown token");
    // The comparison is between texts: for role 7 "7" passes and "07" does not. A request that
    // names no role passes on its token alone.
    if (named && *named != std::to_string(*role))
        return Outcome<std::int64_t>::Failure("the role id is not the token's");
    return *role;
}

Outcome<nlohmann::ordered_json> RiderRecords::Get(const std::string& kind, std::int64_t roleId) {
    Outcome<std::vector<Database::Row>> rows =
        database.Query("SELECT body FROM data_records WHERE kind = ? AND roleId = ?;", {kind, roleId});
    if (!rows)
        return Outcome<nlohmann::ordered_json>::Failure(rows.Error());
    // No row is a success holding JSON null, which callers can tell apart from a failed query.
    if (rows->empty())
        return nlohmann::ordered_json(nullptr);
    const std::optional<std::string> text = Database::Text(rows->front().at(0));
    return JsonInput::ParseOrdered(text.value_or("null"), "stored " + kind);
}

Outcome<Done> RiderRecords::Put(const std::string& kind, std::int64_t roleId, const nlohmann::ordered_json& body) {
    // OR REPLACE acts through a unique key of the table; without one over kind and roleId each Put
    // would add another row.
    return database.Execute("INSERT OR REPLACE INTO data_records (kind, roleId, body) VALUES (?, ?, ?);",
                            {kind, roleId, body.dump()});
}

Outcome<nlohmann::ordered_json> RiderRecords::List(const std::string& kind, std::int64_t roleId) {
    Outcome<nlohmann::ordered_json> list = Get(kind, roleId);
    // Only a successful read is turned into an empty list, including the null of a missing record;
    // a failure is returned as it is.
    if (list && !list->is_array())
        return nlohmann::ordered_json::array();
    return list;
}

bool RiderRecords::IsKnownRole(std::int64_t roleId) {
    // Role 0 holds the records of the whole server, so the query below could otherwise take it for
    // a rider.
    if (roleId == SHARED)
        return false;
    Outcome<std::vector<Database::Row>> own =
        database.Query("SELECT 1 FROM data_records WHERE roleId = ? LIMIT 1;", {roleId});
    if (own && !own->empty())
        return true;
    // A rider without records of its own is known when some friend list names it.
    bool isListed = false;
    // The visit cannot be stopped early, so a match is held on to through the remaining rows. Rows
    // without a usable id give 0, which cannot match because role 0 was turned away above.
    EachListedRider([&](const nlohmann::ordered_json& row) { isListed = isListed || RowRole(row) == roleId; });
    return isListed;
}

void RiderRecords::EachListedRider(const std::function<void(const nlohmann::ordered_json&)>& visit) {
    Outcome<std::vector<Database::Row>> lists = database.Query(
        "SELECT body FROM data_records WHERE kind IN ('friends', 'friendApplies') ORDER BY roleId, kind;");
    if (!lists)
        return;
    for (const Database::Row& row : *lists) {
        Outcome<nlohmann::ordered_json> list =
            JsonInput::ParseOrdered(Database::Text(row.at(0)).value_or("[]"), "stored friends");
        // A stored list that does not parse or is no array is skipped, and the other lists are
        // still visited.
        if (list && list->is_array())
            for (const nlohmann::ordered_json& entry : *list)
                visit(entry);
    }
}

std::optional<std::int64_t> RiderRecords::IdOf(const std::optional<std::string>& field) {
    if (!field || field->empty())
        return std::nullopt;
    std::int64_t value = 0;
    // from_chars accepts no leading space or plus sign and reports overflow as an error. The end
    // check refuses leftovers, so "12" gives 12 while "12a" and "+12" give none.
    auto [end, error] = std::from_chars(field->data(), field->data() + field->size(), value);
    if (error != std::errc() || end != field->data() + field->size())
        return std::nullopt;
    return value;
}

std::optional<std::int64_t> RiderRecords::IdOf(const nlohmann::ordered_json& value) {
    if (value.is_number_integer())
        return value.get<std::int64_t>();
    // A plain string would convert to the parameter of either overload, so the explicit optional
    // picks the text one.
    if (value.is_string())
        return IdOf(std::optional<std::string>(value.get<std::string>()));
    return std::nullopt;
}

// Returns 0 when the row names no role. An "id" that is missing, unreadable or 0 falls through to
// "userId": {"id": 0, "userId": "42"} gives 42.
std::int64_t RiderRecords::RowRole(const nlohmann::ordered_json& row) {
    if (!row.is_object())
        return 0;
    const std::int64_t id = IdOf(row.value("id", nlohmann::ordered_json())).value_or(0);
    return id != 0 ? id : IdOf(row.value("userId", nlohmann::ordered_json())).value_or(0);
}

} // namespace standin
