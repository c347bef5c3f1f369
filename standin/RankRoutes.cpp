/*
 * Serves ranking lists that are kept as JSON text in two tables, one row per board and one per map
 * ranking. Register creates the tables, fills gaps from boards.json and then adds the two routes.
 * Requests read a row through StoredList and cut it to the wanted size, and a missing row becomes
 * an empty answer rather than an error. StoreBoard and StoreChampion overwrite rows, whereas
 * seeding leaves existing ones alone, so stored rankings survive a restart.
 */
#include "standin/RankRoutes.h"

#include <algorithm>
#include <fstream>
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

// Also the highest monthOrTotal that Board accepts.
constexpr std::int32_t CITY_BOARD = 3;
// Serves as the upper limit and as the page size when the request names none.
constexpr std::int64_t MAX_PAGE_SIZE = 100;

Outcome<json> ReadFixture(const std::filesystem::path& file) {
    // A missing file is allowed and seeds nothing; a file that exists but cannot be opened is an
    // error.
    if (!std::filesystem::exists(file))
        return json::object();
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return Outcome<json>::Failure("cannot read " + file.string());
    std::ostringstream text;
    text << in.rdbuf();
    return JsonInput::ParseOrdered(text.str(), "fixture " + file.string());
}

// The city board has no kind of its own: it is kept and answered as kind 1.
std::int32_t KindOf(std::int32_t monthOrTotal, std::int32_t rankType) {
    // Writing and reading must both pass through here to meet at the same key: board 3 with kind 2
    // becomes kind 1, while board 1 with kind 2 stays 2.
    return monthOrTotal == CITY_BOARD ? 1 : rankType;
}

Outcome<json> StoredList(Database& data, const std::string& sql, const std::vector<Database::Value>& key,
                         json fallback) {
    Outcome<std::vector<Database::Row>> rows = data.Query(sql, key);
    if (!rows)
        return Outcome<json>::Failure(rows.Error());
    // The caller chooses the fallback, so that a missing row has the same JSON shape as a stored
    // one: an array for boards, an object for map rankings.
    if (rows->empty())
        return fallback;
    std::optional<std::string> text = Database::Text(rows->front().at(0));
    return JsonInput::ParseOrdered(text.value_or(""), "stored ranking");
}

Outcome<Done> Seed(StandinServer& server, const json& fixture) {
    const json boards = fixture.value("boards", json::array());
    for (const json& board : boards.is_array() ? boards : json::array()) {
        const auto period = board.value("monthOrTotal", 0);
        const std::string rows = board.value("rows", json::array()).dump();
        // IGNORE keeps a row that is already under this key, whether from an earlier start or from
        // StoreBoard. If the fixture lists a key twice, the first entry wins; this includes city
        // boards that differ only in rankType.
        if (Outcome<Done> stored = server.Data().Execute(
                "INSERT OR IGNORE INTO rank_boards (monthOrTotal, rankType, rows) VALUES (?, ?, ?);",
                {std::int64_t{period}, std::int64_t{KindOf(period, board.value("rankType", 1))}, rows});
            !stored)
            return stored;
    }
    const json champions = fixture.value("champions", json::array());
    for (const json& ranking : champions.is_array() ? champions : json::array())
        if (Outcome<Done> stored = server.Data().Execute(
                "INSERT OR IGNORE INTO rank_champions (rankType, mapId, ranking) VALUES (?, ?, ?);",
                {std::int64_t{ranking.value("rankType", 1)}, ranking.value("mapId", std::int64_t{0}),
                 ranking.value("ranking", json::object()).dump()});
            !stored)
            return stored;
    return Done{};
}

// A whole number field of the request, or none.
std::optional<std::int64_t> Whole(const ApiRequest& request, const char* name) {
    return RiderRecords::IdOf(request.Field(name));
}

MotionData Board(Database& data, const ApiRequest& request) {
    // The caller is only checked here; the board is the same for every role.
    if (Outcome<std::int64_t> role = RiderRecords(data).Caller(request, std::nullopt); !role)
        return MotionData::Fail(MotionCode::REQUEST_ERROR, role.Error());
    const std::optional<std::int64_t> period = Whole(request, "monthOrTotal");
    const std::optional<std::int64_t> kind = Whole(request, "rankType");
    // The period is checked before it is narrowed to 32 bits for the lookup below.
    if (!period || !kind || *period < 1 || *period > CITY_BOARD)
        return MotionData::Fail(MotionCode::REQUEST_ERROR, "monthOrTotal and rankType must be board numbers");
    // Out of range values are pulled in rather than refused: page 0 becomes 1, size 0 becomes 1
    // and size 500 becomes 100.
    const std::int64_t page = std::max<std::int64_t>(1, Whole(request, "currentPage").value_or(1));
    const std::int64_t size =
        std::clamp<std::int64_t>(Whole(request, "pageSize").value_or(MAX_PAGE_SIZE), 1, MAX_PAGE_SIZE);
    Outcome<json> rows = StoredList(
        data, "SELECT rows FROM rank_boards WHERE monthOrTotal = ? AND rankType = ?;",
        {*period, std::int64_t{KindOf(static_cast<std::int32_t>(*period), static_cast<std::int32_t>(*kind))}},
        json::array());
    if (!rows)
        return MotionData::Fail(MotionCode::EXEC_ERROR, rows.Error());
    json shown = json::array();
    // Pages count from 1, so page 2 of size 20 shows the indexes 20 to 39. A page past the end
    // gives an empty list and still succeeds.
    const std::int64_t first = (page - 1) * size;
    for (std::int64_t i = first; rows->is_array() && i < first + size && i < static_cast<std::int64_t>(rows->size());
         ++i)
        shown.push_back((*rows)[static_cast<std::size_t>(i)]);
    return MotionData::Ok(std::move(shown));
}

// The map's ranking with the caller's own place and time read from its rows.
MotionData ChampionRanking(Database& data, const ApiRequest& request) {
    // The roleId field is handed to Caller along with the request, unlike in Board, because the
    // reply depends on whose row is looked for.
    Outcome<std::int64_t> role = RiderRecords(data).Caller(request, request.Field("roleId"));
    if (!role)
        return MotionData::Fail(MotionCode::REQUEST_ERROR, role.Error());
    const std::optional<std::int64_t> kind = Whole(request, "rankType");
    const std::optional<std::int64_t> map = Whole(request, "mapId");
    if (!kind || !map)
        return MotionData::Fail(MotionCode::REQUEST_ERROR, "rankType and mapId must be numbers");
    Outcome<json> ranking = StoredList(data, "SELECT ranking FROM rank_champions WHERE rankType = ? AND mapId = ?;",
                                       {*kind, *map}, json::object());
    if (!ranking)
        return MotionData::Fail(MotionCode::EXEC_ERROR, ranking.Error());
    json rows = ranking->is_object() ? ranking->value("rankList", json::array()) : json::array();
    // These zeros stay when the caller has no row in the ranking.
    json reply = {{"rank", 0}, {"rankChange", 0}, {"costTime", 0}, {"rankList", json::array()}};
    const std::int64_t size =
        std::clamp<std::int64_t>(Whole(request, "pageSize").value_or(MAX_PAGE_SIZE), 1, MAX_PAGE_SIZE);
    // The loop goes on after the list is full, because the caller's row may lie further down: with
    // pageSize 10 and the caller in row 25, the reply has ten rows and still the caller's rank. If
    // several rows carry the role, the last one counts.
    for (const json& row : rows.is_array() ? rows : json::array()) {
        // A row that is not an object cannot be the caller's, but it is still passed on in the
        // list.
        if (row.is_object() && RiderRecords::IdOf(row.value("roleId", json())) == *role) {
            reply["rank"] = row.value("mapRank", 0);
            reply["rankChange"] = row.value("rankChange", 0);
            reply["costTime"] = row.value("costTime", 0);
        }
        if (static_cast<std::int64_t>(reply["rankList"].size()) < size)
            reply["rankList"].push_back(row);
    }
    return MotionData::Ok(std::move(reply));
}

} // namespace

Outcome<Done> RankRoutes::Register(StandinServer& server, const std::filesystem::path& folder) {
    if (Outcome<Done> schema = server.Data().Script(
            "CREATE TABLE IF NOT EXISTS rank_boards (monthOrTotal INTEGER, rankType INTEGER, rows TEXT,"
            " PRIMARY KEY (monthOrTotal, rankType));"
            "CREATE TABLE IF NOT EXISTS rank_champions (rankType INTEGER, mapId INTEGER, ranking TEXT,"
            " PRIMARY KEY (rankType, mapId));");
        !schema)
        return schema;
    // The tables have to exist by now, as seeding inserts into them.
    Outcome<json> fixture = ReadFixture(folder / "boards.json");
    if (!fixture)
        return Outcome<Done>::Failure(fixture.Error());
    if (Outcome<Done> seeded = Seed(server, fixture->is_object() ? *fixture : json::object()); !seeded)
        return seeded;
    // The handlers keep a reference to the server's database, not a copy, so it must outlive them.
    Database& data = server.Data();
    server.GameApi().Add("POST", "/rank", [&data](const ApiRequest& request) { return Board(data, request); });
    server.GameApi().Add("POST", "/game/winRank",
                         [&data](const ApiRequest& request) { return ChampionRanking(data, request); });
    return Done{};
}

Outcome<Done> RankRoutes::StoreBoard(StandinServer& server, std::int32_t monthOrTotal, std::int32_t rankType,
                                     const nlohmann::ordered_json& rows) {
    // REPLACE swaps the whole board, so rows must be the complete list and not just the changes.
    // The kind goes through KindOf so that Board finds the entry again.
    return server.Data().Execute(
        "INSERT OR REPLACE INTO rank_boards (monthOrTotal, rankType, rows) VALUES (?, ?, ?);",
        {std::int64_t{monthOrTotal}, std::int64_t{KindOf(monthOrTotal, rankType)}, rows.dump()});
}

Outcome<Done> RankRoutes::StoreChampion(StandinServer& server, std::int32_t rankType, std::int64_t mapId,
                                        const nlohmann::ordered_json& ranking) {
    // Here the kind is stored as given, matching ChampionRanking, which looks it up without
    // KindOf. The ranking should be an object with a rankList, since that is where the reply takes
    // its rows from.
    return server.Data().Execute("INSERT OR REPLACE INTO rank_champions (rankType, mapId, ranking) VALUES (?, ?, ?);",
                                 {std::int64_t{rankType}, mapId, ranking.dump()});
}

} // namespace standin
