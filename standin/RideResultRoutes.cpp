/*
 * Stores uploaded ride results in SQLite and serves recorded rides from memory. Register creates
 * the upload table first, then loads the recorded list and adds both handlers. StoreUpload checks
 * an upload and writes it as one row; Uploads reads a role's rows back as JSON. The two sides do
 * not mix: an upload never shows up in a "/datas/getShowData" reply, which draws on the recorded
 * list alone.
 */
#include "standin/RideResultRoutes.h"

#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "standin/DataRoutes.h"
#include "standin/Database.h"
#include "standin/Envelopes.h"
#include "standin/JsonInput.h"
#include "standin/StandinServer.h"

namespace standin {

namespace {

using json = nlohmann::ordered_json;

MotionData Refused(const std::string& why) { return MotionData::Fail(MotionCode::REQUEST_ERROR, why); }

// A whole number of the body, given as a JSON number or as its text.
std::optional<std::int64_t> WholeNumber(const json& body, const char* name) {
    // Indexing a const JSON object with a missing key is undefined behaviour, so contains has to
    // come first.
    if (!body.contains(name))
        return std::nullopt;
    const json& value = body[name];
    if (value.is_number_integer())
        return value.get<std::int64_t>();
    if (value.is_string()) {
        try {
            std::size_t used = 0;
            // stoll stops at the first character that is no digit and reports how many it used:
            // "12a" uses 2 of 3 and is refused, "12" uses all and gives 12. Empty or out-of-range
            // text throws, which also ends in no value.
            const std::int64_t number = std::stoll(value.get<std::string>(), &used);
            if (used == value.get<std::string>().size())
                return number;
        } catch (const std::exception&) {
        }
    }
    // A JSON number with a fraction part ends here too, even 5.0, because the parser stores it as
    // floating point.
    return std::nullopt;
}

// The checks run in order, the first that fails decides the reply, and nothing is written until
// all have passed. The role in the stored row is the token's; the body's "roleId" is only compared
// with it.
MotionData StoreUpload(StandinServer& server, const ApiRequest& request) {
    const std::optional<std::int64_t> role = DataRoutes::RoleOf(server, request.token);
    if (!role)
        return Refused("unknown token");
    Outcome<json> body = JsonInput::ParseOrdered(request.body, "the ride result");
    if (!body || !body->is_object())
        return Refused("the ride result is no JSON object");
    // A body without a readable "roleId" is refused just like one that names another role.
    const std::optional<std::int64_t> named = WholeNumber(*body, "roleId");
    if (!named || *named != *role)
        return Refused("the role id is not the token's");
    const std::optional<std::int64_t> ticks = WholeNumber(*body, "ticks");
    if (!ticks || *ticks <= 0)
        return Refused("ticks must be a positive whole number");
    const std::optional<std::int64_t> model = WholeNumber(*body, "model");
    const std::optional<std::int64_t> path = WholeNumber(*body, "path");
    if (!model || !path)
        return Refused("model and path are required");
    if (!body->contains("datas") || !(*body)["datas"].is_array())
        return Refused("datas must be a list");
    // A retried POST of the same ride keeps the first copy.
    Outcome<Done> stored = server.Data().Execute(
        "INSERT OR IGNORE INTO rideresult_uploads (roleId, ticks, model, path, body) VALUES (?, ?, ?, ?, ?);",
        {*role, *ticks, *model, *path, body->dump()});
    if (!stored)
        return MotionData::Fail(MotionCode::EXEC_ERROR, stored.Error());
    // An ignored duplicate counts as success, so a retry gets the same reply as the first upload.
    // Since only role and ticks form the key, a different body with the same two values is dropped
    // as well.
    return MotionData::Ok(
        json{{"comment", ""}, {"eventLevel", 0}, {"level", 0}, {"newTitleNotice", ""}, {"roleId", *role}});
}

// A missing file gives an empty list. A file that cannot be opened or parsed, or that holds
// something other than an array, gives a failure, which stops Register.
Outcome<json> ReadRecorded(const std::filesystem::path& file) {
    if (!std::filesystem::exists(file))
        return json::array();
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return Outcome<json>::Failure("cannot read " + file.string());
    std::ostringstream text;
    text << in.rdbuf();
    Outcome<json> list = JsonInput::ParseOrdered(text.str(), "fixture " + file.string());
    if (list && !list->is_array())
        return Outcome<json>::Failure("fixture " + file.string() + " is no list");
    return list;
}

} // namespace

Outcome<Done> RideResultRoutes::Register(StandinServer& server, const std::filesystem::path& folder) {
    // The primary key over roleId and ticks is what lets INSERT OR IGNORE drop a retry; without it
    // each retry would add a row. IF NOT EXISTS keeps the rows of a database that already has the
    // table.
    if (Outcome<Done> schema = server.Data().Script(
            "CREATE TABLE IF NOT EXISTS rideresult_uploads (roleId INTEGER, ticks INTEGER, model INTEGER,"
            " path INTEGER, body TEXT, PRIMARY KEY (roleId, ticks));");
        !schema)
        return schema;
    Outcome<json> recorded = ReadRecorded(folder / "recorded.json");
    if (!recorded)
        return Outcome<Done>::Failure(recorded.Error());
    StandinServer* served = &server;
    server.GameApi().Add("POST", "/datas/courseDataSettlement",
                         [served](const ApiRequest& request) { return StoreUpload(*served, request); });
    // The handler shares ownership of the list, which keeps it alive after Register returns; const
    // lets requests read it without changing it.
    auto riders = std::make_shared<const json>(std::move(*recorded));
    server.GameApi().Add("POST", "/datas/getShowData", [served, riders](const ApiRequest& request) {
        if (!DataRoutes::RoleOf(*served, request.token))
            return Refused("unknown token");
        // Path is compared as text, so a record whose "path" is a JSON number is never returned.
        // Without the field the reply is an empty list.
        const std::optional<std::string> path = request.Field("path");
        json found = json::array();
        for (const json& rider : *riders)
            if (path && rider.contains("path") && rider["path"].is_string() && rider["path"] == *path)
                found.push_back(rider);
        return MotionData::Ok(std::move(found));
    });
    return Done{};
}

Outcome<std::vector<nlohmann::ordered_json>> RideResultRoutes::Uploads(StandinServer& server, std::int64_t roleId) {
    // SQLite gives a new row a higher rowid than the rows before it, so this is the order of
    // arrival, whatever the ticks say.
    Outcome<std::vector<Database::Row>> rows =
        server.Data().Query("SELECT body FROM rideresult_uploads WHERE roleId = ? ORDER BY rowid;", {roleId});
    if (!rows)
        return Outcome<std::vector<json>>::Failure(rows.Error());
    std::vector<json> uploads;
    for (const Database::Row& row : *rows) {
        Outcome<json> body = JsonInput::ParseOrdered(Database::Text(row.at(0)).value_or("null"), "stored upload");
        // One stored body that does not parse fails the whole call rather than being left out of
        // the result.
        if (!body)
            return Outcome<std::vector<json>>::Failure(body.Error());
        uploads.push_back(std::move(*body));
    }
    return uploads;
}

} // namespace standin
