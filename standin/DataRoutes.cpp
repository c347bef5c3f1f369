/*
 * Answers the rider data paths of the game API from JSON records kept in SQLite. Register creates
 * the tables, then seeds them from the fixture folder, then adds the handlers, which share one
 * DataStore through a shared pointer. A request's token is first turned into a role by Caller; the
 * handler then reads or writes that role's records, or the server-wide ones under role 0, and
 * wraps the result in a MotionData. The lists that riders write together are changed by reading
 * the whole JSON list, editing it and storing it back. AddSession and RoleOf work on the same
 * database through a short-lived DataStore of their own, so they rely on the tables Register
 * creates.
 */
#include "standin/DataRoutes.h"

#include <array>
#include <charconv>
#include <chrono>
#include <ctime>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <utility>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "standin/Database.h"
#include "standin/JsonInput.h"
#include "standin/LoginRoutes.h"
#include "standin/RiderRecords.h"
#include "standin/StandinServer.h"

namespace standin {

namespace {

using json = nlohmann::ordered_json;

// The records every role carries, the fixture key they are seeded from, and their value when the
// fixture leaves them out.
struct RoleKind {
    // Serves twice: as the key looked up in a roles.json entry and as the kind under which the
    // record is stored.
    const char* name;
    // A function rather than a value, because a JSON value can't sit in a constexpr table; each
    // call builds a fresh one.
    json (*fallback)();
};

json Null() { return nullptr; }
json EmptyList() { return json::array(); }
json False() { return false; }
// Besides being the seed value, this is what a role's gameRoom record is set back to when it
// leaves a game.
json NoRoom() { return {{"roomId", ""}, {"gameType", 0}}; }

// The handlers ask for these records by the same literal names, so a rename here must be made
// there too. Keep the count equal to the rows: a larger number compiles and leaves rows whose name
// is null, which SeedRole would then use as a key.
constexpr std::array<RoleKind, 11> ROLE_KINDS = {{{"equipment", Null},
                                                  {"statistics", Null},
                                                  {"courseRatings", EmptyList},
                                                  {"courseGroup", Null},
                                                  {"courseReports", EmptyList},
                                                  {"career", EmptyList},
                                                  {"gameRoom", NoRoom},
                                                  {"friends", EmptyList},
                                                  {"friendApplies", EmptyList},
                                                  {"friendRed", False},
                                                  {"myRed", False}}};
// Records of the whole server, kept under role 0.
constexpr std::array<const char*, 3> SHARED_KINDS = {"gradeMap", "champion", "friend"};
// SeedRole refuses ids of 0 and below, so no fixture role can overwrite the shared records.
constexpr std::int64_t SHARED = 0;
// Text, not a number, since it is compared with the request field as it arrives.
constexpr const char* CHAMPION_GAME_TYPE = "5";
constexpr const char* FRIEND_GAME_TYPE = "6";

// A file that doesn't exist is no error and yields the fallback, so a data folder may hold just
// some of the fixtures. A file that exists but can't be opened or parsed is a failure, which stops
// the registration.
Outcome<json> ReadFixture(const std::filesystem::path& file, json fallback) {
    if (!std::filesystem::exists(file))
        return fallback;
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return Outcome<json>::Failure("cannot read " + file.string());
    std::ostringstream text;
    text << in.rdbuf();
    return JsonInput::ParseOrdered(text.str(), "fixture " + file.string());
}

// The SQLite tables of the rider data: the sessions (token to role) and one JSON record per kind
// and role. Shared by the route handlers, which run on the server's threads; the database locks.
class DataStore {
public:
    // Keeps a reference to the database, which must therefore outlive the store and every handler
    // that holds it.
    explicit DataStore(Database& store) : database(store), records(store) {}

    // IF NOT EXISTS lets this run against a database that already has the tables, whose rows then
    // stay. The key over kind and roleId allows one record per pair; the key on token allows one
    // role per token.
    Outcome<Done> CreateSchema() {
        return database.Script("CREATE TABLE IF NOT EXISTS data_sessions (token TEXT PRIMARY KEY, roleId INTEGER);"
                               "CREATE TABLE IF NOT EXISTS data_records (kind TEXT, roleId INTEGER, body TEXT,"
                               " PRIMARY KEY (kind, roleId));");
    }

    // A token that is already known is moved to the new role, as the token is the primary key. One
    // role may hold several tokens at once.
    Outcome<Done> PutSession(const std::string& token, std::int64_t roleId) {
        return database.Execute("INSERT OR REPLACE INTO data_sessions (token, roleId) VALUES (?, ?);", {token, roleId});
    }

    std::optional<std::int64_t> RoleOf(const std::string& token) { return records.RoleOf(token); }

    Outcome<Done> Put(const std::string& kind, std::int64_t roleId, const json& body) {
        return records.Put(kind, roleId, body);
    }

    Outcome<json> Get(const std::string& kind, std::int64_t roleId) { return records.Get(kind, roleId); }

    // Checks the entry first, then stores its session and one record for each of ROLE_KINDS. It
    // stops at the first failure with the earlier writes already issued, which is why Register
    // runs the seeding inside a transaction.
    Outcome<Done> SeedRole(const json& entry) {
        // The contains test has to come before the lookup: on a const JSON object, operator[] with
        // a missing key is undefined. A value such as 7.0 is refused, because it parses as a
        // floating number.
        if (!entry.is_object() || !entry.contains("roleId") || !entry["roleId"].is_number_integer())
            return Outcome<Done>::Failure("an entry without a whole-number \"roleId\"");
        const std::int64_t roleId = entry["roleId"].get<std::int64_t>();
        if (roleId <= 0)
            return Outcome<Done>::Failure("\"roleId\" must be positive");
        // The token is optional. A role without one still gets its records and can be given a
        // session later through AddSession.
        if (entry.contains("token")) {
            if (!entry["token"].is_string())
                return Outcome<Done>::Failure("\"token\" is no text");
            if (Outcome<Done> session = PutSession(entry["token"].get<std::string>(), roleId); !session)
                return session;
        }
        for (const RoleKind& kind : ROLE_KINDS) {
            // The fallback stands in for a missing key only. An entry with "friends": null stores
            // null, while one without "friends" stores an empty list.
            const json value = entry.contains(kind.name) ? entry[kind.name] : kind.fallback();
            if (Outcome<Done> stored = Put(kind.name, roleId, value); !stored)
                return stored;
        }
        return Done{};
    }

    // Loads roles.json, then matches.json. With neither file present no role is seeded, yet the
    // three shared records are still stored as null.
    Outcome<Done> Seed(const std::filesystem::path& folder) {
        Outcome<json> roles = ReadFixture(folder / "roles.json", json::array());
        if (!roles)
            return Outcome<Done>::Failure(roles.Error());
        if (!roles->is_array())
            return Outcome<Done>::Failure("fixture roles.json is no list");
        for (std::size_t i = 0; i < roles->size(); ++i) {
            // The index in the message counts from 0, so "entry 2" is the third one in the list.
            if (Outcome<Done> seeded = SeedRole((*roles)[i]); !seeded)
                return Outcome<Done>::Failure(fmt::format("fixture roles.json, entry {}: {}", i, seeded.Error()));
        }
        Outcome<json> matches = ReadFixture(folder / "matches.json", json::object());
        if (!matches)
            return Outcome<Done>::Failure(matches.Error());
        if (!matches->is_object())
            return Outcome<Done>::Failure("fixture matches.json is no object");
        for (const char* kind : SHARED_KINDS) {
            // A kind that matches.json leaves out is stored as null, so its route answers null
            // instead of failing.
            if (Outcome<Done> stored = Put(kind, SHARED, matches->value(kind, json(nullptr))); !stored)
                return stored;
        }
        return Done{};
    }

private:
    // Used directly for the schema and for storing sessions; looking up a token and all record
    // access go through the other member.
    Database& database;
    RiderRecords records;
};

// For requests that are wrong in themselves: unknown token, foreign role id, missing field, no
// such entry. A failing store is answered with EXEC_ERROR instead, so the two can be told apart.
MotionData Refused(const std::string& why) { return MotionData::Fail(MotionCode::REQUEST_ERROR, why); }

// The role of the request's token, checked against a role id the path or the body names.
Outcome<std::int64_t> Caller(DataStore& store, const ApiRequest& request, const std::optional<std::string>& named) {
    // The token alone decides the role; a named id can only confirm it, never choose another.
    const std::optional<std::int64_t> role = store.RoleOf(request.token);
    if (!role)
        return Outcome<std::int64_t>::Failure("unknown token");
    // Compared as text, so there is no parsing that could fail: for role 42 only "42" passes,
    // while "042" and an empty id are refused. Without a named id this check is skipped.
    if (named && *named != std::to_string(*role))
        return Outcome<std::int64_t>::Failure("the role id is not the token's");
    return *role;
}

// Hands the record out exactly as stored, null included. The kind and role come from the handler,
// so it serves personal and shared records alike; checking the caller is up to whoever calls it.
MotionData StoredRecord(DataStore& store, const std::string& kind, std::int64_t roleId) {
    Outcome<json> record = store.Get(kind, roleId);
    if (!record)
        return MotionData::Fail(MotionCode::EXEC_ERROR, record.Error());
    return MotionData::Ok(std::move(*record));
}

// A route that answers the caller's own record of that kind; with an id path the id must be the
// caller's role.
ApiRouter<MotionData>::Handler OwnRecord(std::shared_ptr<DataStore> store, std::string kind, bool isIdPath) {
    // The store is captured as a shared pointer by value, so it lives as long as the router keeps
    // the handler. On an id path a request with an empty id is refused, since an empty text can't
    // equal a role number.
    return [store, kind, isIdPath](const ApiRequest& request) {
        Outcome<std::int64_t> role =
            Caller(*store, request, isIdPath ? std::optional<std::string>(request.pathId) : std::nullopt);
        if (!role)
            return Refused(role.Error());
        return StoredRecord(*store, kind, *role);
    };
}

// Changes two fields of the caller's equipment record and keeps whatever else it holds. Everything
// is checked before the record is read, so a refused request leaves it untouched.
MotionData SaveEquipment(DataStore& store, const ApiRequest& request) {
    Outcome<std::int64_t> role = Caller(store, request, request.Field("roleId"));
    if (!role)
        return Refused(role.Error());
    const std::optional<std::string> equipments = request.Field("equipments");
    const std::optional<std::string> sex = request.Field("sex");
    if (!equipments || !sex)
        return Refused("equipments and sex are required");
    Outcome<json> record = store.Get("equipment", *role);
    if (!record)
        return MotionData::Fail(MotionCode::EXEC_ERROR, record.Error());
    // A role seeded without equipment has null here, so its first save starts a new object. The
    // key is spelled roleID in this record, unlike roleId elsewhere.
    json equipment = record->is_object() ? *record : json{{"roleID", *role}};
    // Stored as the text that was sent, without parsing it.
    equipment["equipments"] = *equipments;
    // The request calls this field sex, the record gender.
    equipment["gender"] = *sex;
    if (Outcome<Done> stored = store.Put("equipment", *role, equipment); !stored)
        return MotionData::Fail(MotionCode::EXEC_ERROR, stored.Error());
    return MotionData::Ok(true);
}

// The token must be known, but the answer is the same for every role: both matches are shared
// records. quDao has to be present, though its value plays no part in the choice.
MotionData WinMap(DataStore& store, const ApiRequest& request) {
    if (Outcome<std::int64_t> role = Caller(store, request, std::nullopt); !role)
        return Refused(role.Error());
    const std::optional<std::string> gameType = request.Field("gameType");
    if (!request.Field("quDao"))
        return Refused("quDao is required");
    // Comparing an empty optional with a text gives false, so a missing gameType falls through
    // both cases to the refusal at the end.
    if (gameType == CHAMPION_GAME_TYPE)
        return StoredRecord(store, "champion", SHARED);
    if (gameType == FRIEND_GAME_TYPE)
        return StoredRecord(store, "friend", SHARED);
    return Refused("no match for game type " + gameType.value_or(""));
}

// The server's local date and time, as the game server writes it.
std::string LocalDateText() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    // The reentrant form, because std::localtime returns a shared buffer and the handlers run on
    // several threads.
    localtime_r(&now, &local);
    // The format needs 19 characters and a terminator, so 32 is ample.
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

// Credentials made up per request: the stand-in has none of its own to hand out.
std::string RandomHex(std::size_t length) {
    // One generator per thread, seeded once on first use there, so handlers on different threads
    // need no lock.
    thread_local std::mt19937_64 generator{std::random_device{}()};
    static constexpr char DIGITS[] = "0123456789abcdef";
    std::string text;
    // Each round draws one digit, so the text has exactly length characters. 16 divides the
    // generator's 64-bit range evenly, which makes all digits equally likely.
    for (std::size_t i = 0; i < length; ++i)
        text += DIGITS[generator() % 16];
    return text;
}

// Nothing is stored: nonce and token are drawn anew per request, so asking twice for the same
// channel gives different values.
MotionData VoiceChatAuth(DataStore& store, const ApiRequest& request) {
    Outcome<std::int64_t> role = Caller(store, request, std::nullopt);
    if (!role)
        return Refused(role.Error());
    const std::optional<std::string> channel = request.Field("channelId");
    if (!channel || channel->empty())
        return Refused("channelId is required");
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    // The role goes out as text in userid, while timestamp is a number: the current Unix time in
    // seconds plus 86,400, one day ahead. The single gslb entry names the loopback host but still
    // has to be a list.
    return MotionData::Ok({{"channelId", *channel},
                           {"userid", std::to_string(*role)},
                           {"appid", "standin"},
                           {"nonce", RandomHex(16)},
                           {"token", RandomHex(32)},
                           {"gslb", json::array({"https://127.0.0.1/gslb"})},
                           {"timestamp", seconds + 86'400}});
}

// The role is looked up only to turn away unknown tokens; the answer doesn't depend on it.
MotionData SpeechAuth(DataStore& store, const ApiRequest& request) {
    if (Outcome<std::int64_t> role = Caller(store, request, std::nullopt); !role)
        return Refused(role.Error());
    return MotionData::Ok({{"appKey", "standin"}, {"token", RandomHex(32)}});
}

using Answer = std::function<MotionData(DataStore&, std::int64_t role, const ApiRequest&)>;

// A route for the token's role; roleField names the body field that must be that role, if any.
ApiRouter<MotionData>::Handler ForCaller(std::shared_ptr<DataStore> store, const char* roleField, Answer answer) {
    // The answer function runs only after the role is settled, so it can use the role without
    // checking again. roleField is kept as a bare pointer and must outlive the handler, which the
    // string literals passed in AddActions do. A null roleField, or a body without that field,
    // leaves the token as the only source of the role.
    return [store, roleField, answer](const ApiRequest& request) {
        Outcome<std::int64_t> role =
            Caller(*store, request, roleField ? request.Field(roleField) : std::optional<std::string>());
        if (!role)
            return Refused(role.Error());
        return answer(*store, *role, request);
    };
}

// The shared list of that kind (moments, comments, team rooms), never null.
Outcome<json> SharedList(DataStore& store, const std::string& kind) {
    // These lists aren't among the seeded kinds, so seeding leaves them alone. A stored value that
    // is no list reads as an empty one, which lets callers append or loop without a test; a failed
    // read is passed on as a failure.
    Outcome<json> list = store.Get(kind, SHARED);
    if (list && !list->is_array())
        return json::array();
    return list;
}

// The reply goes out only if the write succeeded; otherwise the caller gets the store's error. The
// reply is a parameter of its own because most writers answer something other than the value they
// stored.
MotionData StoreThen(DataStore& store, const std::string& kind, std::int64_t roleId, const json& value, json reply) {
    if (Outcome<Done> stored = store.Put(kind, roleId, value); !stored)
        return MotionData::Fail(MotionCode::EXEC_ERROR, stored.Error());
    return MotionData::Ok(std::move(reply));
}

// Reads the leading whole number: "12.7" gives 12 and "-3" gives -3. A missing field, a text that
// doesn't start with a number and one too large for 64 bits all give 0, so callers can't tell
// these from a real 0.
std::int64_t WholeField(const ApiRequest& request, const char* name) {
    const std::optional<std::string> text = request.Field(name);
    std::int64_t value = 0;
    if (text)
        std::from_chars(text->data(), text->data() + text->size(), value);
    return value;
}

// The moment is appended to the one list shared by all roles; its roleId is what later ties it to
// its writer in FriendDetails.
MotionData AddMoment(DataStore& store, std::int64_t role, const ApiRequest& request) {
    const std::optional<std::string> content = request.Field("content");
    if (!content)
        return Refused("content is required");
    Outcome<json> moments = SharedList(store, "moments");
    if (!moments)
        return MotionData::Fail(MotionCode::EXEC_ERROR, moments.Error());
    const std::string now = LocalDateText();
    // The size is taken before the entry is appended: with three moments stored the new id is 4.
    // This holds only while moments are never removed; a route that deletes them would need
    // another way to number them.
    moments->push_back({{"id", static_cast<std::int64_t>(moments->size()) + 1},
                        {"roleId", role},
                        {"likeNum", 0},
                        {"liked", 0},
                        {"read", 0},
                        {"dynamicType", 0},
                        {"titleId", 0},
                        {"nickName", ""},
                        {"content", *content},
                        {"createdAt", now},
                        {"updatedAt", now}});
    return StoreThen(store, "moments", SHARED, *moments, true);
}

MotionData LikeMoment(DataStore& store, std::int64_t, const ApiRequest& request) {
    Outcome<json> moments = SharedList(store, "moments");
    if (!moments)
        return MotionData::Fail(MotionCode::EXEC_ERROR, moments.Error());
    // The id may come in the path or, when that is empty, in the body's dynamicId. It stays text
    // and the stored number is converted for the comparison, so a malformed id just finds nothing.
    const std::string id = request.pathId.empty() ? request.Field("dynamicId").value_or("") : request.pathId;
    for (json& moment : *moments) {
        if (std::to_string(moment.value("id", std::int64_t{0})) == id) {
            moment["likeNum"] = moment.value("likeNum", 0) + 1;
            moment["liked"] = 1;
            // A copy, because moment refers into the list that is about to be stored; moving it
            // into the reply would leave an emptied entry to be written.
            json liked = moment;
            return StoreThen(store, "moments", SHARED, *moments, std::move(liked));
        }
    }
    return Refused("no moment " + id);
}

// Goes through the shared moments once, collecting those of friendId and adding up their likes:
// two moments with 2 and 3 likes give a totalLikeNum of 5. An id with no moments gets an empty
// dynamicList and 0, not a refusal.
MotionData FriendDetails(DataStore& store, std::int64_t, const ApiRequest& request) {
    const std::int64_t friendId = WholeField(request, "friendId");
    Outcome<json> moments = SharedList(store, "moments");
    if (!moments)
        return MotionData::Fail(MotionCode::EXEC_ERROR, moments.Error());
    json own = json::array();
    std::int64_t likes = 0;
    for (const json& moment : *moments) {
        if (moment.value("roleId", std::int64_t{0}) == friendId) {
            likes += moment.value("likeNum", 0);
            own.push_back(moment);
        }
    }
    // The distance and duration are written as 0.0 so that they reach the client as decimal
    // numbers.
    return MotionData::Ok({{"id", friendId},
                           {"totalDistance", 0.0},
                           {"totalDuring", 0.0},
                           {"totalLikeNum", likes},
                           {"dynamicList", own}});
}

MotionData SaveBullet(DataStore& store, std::int64_t role, const ApiRequest& request) {
    const std::optional<std::string> content = request.Field("content");
    if (!content || !request.Field("coursesId"))
        return Refused("content and coursesId are required");
    Outcome<json> bullets = SharedList(store, "bullets");
    if (!bullets)
        return MotionData::Fail(MotionCode::EXEC_ERROR, bullets.Error());
    // second passes through WholeField before it becomes a decimal number, so "7.9" is stored as
    // 7.0.
    bullets->push_back({{"roleId", role},
                        {"content", *content},
                        {"coursesId", request.Field("coursesId").value_or("")},
                        {"second", static_cast<double>(WholeField(request, "second"))}});
    return StoreThen(store, "bullets", SHARED, *bullets, true);
}

// Picks the bullets of one course within a span of seconds. coursesId is compared as text, in the
// form SaveBullet stored it.
MotionData ListBullets(DataStore& store, std::int64_t, const ApiRequest& request) {
    Outcome<json> bullets = SharedList(store, "bullets");
    if (!bullets)
        return MotionData::Fail(MotionCode::EXEC_ERROR, bullets.Error());
    const std::string course = request.Field("coursesId").value_or("");
    const std::int64_t start = WholeField(request, "start");
    const std::int64_t end = WholeField(request, "end");
    json found = json::array();
    for (const json& bullet : *bullets) {
        const std::int64_t second = bullet.value("second", std::int64_t{0});
        // Both ends belong to the span: start 10 and end 20 find seconds 10 and 20 but not 21. A
        // missing bound counts as 0, so leaving out end finds nothing after second 0.
        if (bullet.value("coursesId", std::string()) == course && second >= start && second <= end)
            found.push_back(bullet);
    }
    return MotionData::Ok(std::move(found));
}

// The friends' team rooms: made, joined, started and closed by their members.
MotionData TeamRoom(DataStore& store, std::int64_t role, const ApiRequest& request, const std::string& step) {
    // One function for all room routes, as they load and store the same list. create and list
    // return early because they need no roomId; the other steps look for the room first and are
    // refused if it isn't there.
    Outcome<json> rooms = SharedList(store, "teamRooms");
    if (!rooms)
        return MotionData::Fail(MotionCode::EXEC_ERROR, rooms.Error());
    if (step == "create") {
        const std::string roomId = "team-" + RandomHex(8);
        // The owner is counted from the start, so roleCount is 3 after two joins. The reply is the
        // new room's id, which the client must send back as roomId in the later steps.
        rooms->push_back({{"roomId", roomId},
                          {"gameId", WholeField(request, "mapId")},
                          {"roleCount", 1},
                          {"roomState", 0},
                          {"ownerId", role},
                          {"ownerName", ""}});
        return StoreThen(store, "teamRooms", SHARED, *rooms, roomId);
    }
    if (step == "list")
        return MotionData::Ok(std::move(*rooms));
    const std::string roomId = request.Field("roomId").value_or("");
    for (auto room = rooms->begin(); room != rooms->end(); ++room) {
        if (room->value("roomId", std::string()) != roomId)
            continue;
        // A step that matches none of these branches, such as swap, changes nothing: the list is
        // stored as it was and the answer is still true, provided the room exists.
        if (step == "cancel")
            rooms->erase(room);
        else if (step == "join")
            (*room)["roleCount"] = room->value("roleCount", 0) + 1;
        else if (step == "start")
            (*room)["roomState"] = 3;
        // Returning inside the loop is required, not just quicker: after the erase the iterator is
        // no longer valid and must not be advanced.
        return StoreThen(store, "teamRooms", SHARED, *rooms, true);
    }
    return Refused("no team room " + roomId);
}

// The caller's list of that kind without the entries whose "roleId" is the request's friendId.
MotionData DropFriend(DataStore& store, std::int64_t role, const ApiRequest& request, const std::string& kind) {
    // Works on the caller's own record, not on a shared list, so the other rider's lists stay as
    // they are.
    Outcome<json> list = store.Get(kind, role);
    if (!list)
        return MotionData::Fail(MotionCode::EXEC_ERROR, list.Error());
    json kept = json::array();
    const std::int64_t friendId = WholeField(request, "friendId");
    // A record that is no list counts as empty and is replaced by an empty list when stored. An
    // entry without a roleId counts as 0, the same value a missing friendId gives. If no entry
    // matches, the answer is still true.
    for (const json& entry : list->is_array() ? *list : json::array())
        if (entry.value("roleId", std::int64_t{0}) != friendId)
            kept.push_back(entry);
    return StoreThen(store, kind, role, kept, true);
}

MotionData FindByName(DataStore& store, std::int64_t role, const ApiRequest& request) {
    const std::string name = request.Field("name").value_or("");
    Outcome<json> friends = store.Get("friends", role);
    if (!friends)
        return MotionData::Fail(MotionCode::EXEC_ERROR, friends.Error());
    json found = json::array();
    // Matches any part of the nickname, with upper and lower case kept apart: "nn" finds "Anna",
    // "an" does not. The test for an empty name is needed because an empty text is found in every
    // string and would return the whole list.
    for (const json& entry : friends->is_array() ? *friends : json::array())
        if (!name.empty() && entry.value("nickName", std::string()).find(name) != std::string::npos)
            found.push_back(entry);
    return MotionData::Ok(std::move(found));
}

// The rider's writes and the social paths of the game API.
void AddActions(ApiRouter<MotionData>& api, const std::shared_ptr<DataStore>& store) {
    // Fixed answers shared by several routes. They are still wrapped in ForCaller, so an unknown
    // token is refused there as well.
    const auto flag = [](DataStore&, std::int64_t, const ApiRequest&) { return MotionData::Ok(true); };
    const auto emptyList = [](DataStore&, std::int64_t, const ApiRequest&) { return MotionData::Ok(json::array()); };
    const auto notified = [](DataStore&, std::int64_t role, const ApiRequest&) {
        return MotionData::Ok(
            {{"comment", ""}, {"eventLevel", 0}, {"level", 0}, {"newTitleNotice", ""}, {"roleId", role}});
    };
    // The reply is put together from the request and a made-up id; the store isn't written. roleId
    // is sent as text here, whereas most other replies carry it as a number.
    api.Add("POST", "/career/save",
            ForCaller(store, "roleId", [](DataStore&, std::int64_t role, const ApiRequest& request) {
                const std::string now = LocalDateText();
                return MotionData::Ok({{"createdAt", now},
                                       {"equipmentId", request.Field("equipmentId").value_or("")},
                                       {"id", RandomHex(8)},
                                       {"roleGrade", request.Field("roleGrade").value_or("")},
                                       {"roleId", std::to_string(role)},
                                       {"updatedAt", now}});
            }));
    api.Add("POST", "/datas/courseDataSettlement", ForCaller(store, nullptr, notified));
    api.Add("POST", "/datas/myCourseDataSettlement", ForCaller(store, nullptr, notified));
    api.Add("POST", "/rank", ForCaller(store, nullptr, emptyList));
    api.Add("POST", "/datas/getShowData", ForCaller(store, nullptr, emptyList));
    api.Add("POST", "/game/winRank", ForCaller(store, "roleId", [](DataStore&, std::int64_t, const ApiRequest&) {
                return MotionData::Ok(json::object());
            }));
    // Once this is stored, /game/ifGameStart answers the caller with the empty room too, since it
    // reads the same record.
    api.Add("POST", "/game/exitGameForAsk",
            ForCaller(store, "roleId", [](DataStore& data, std::int64_t role, const ApiRequest&) {
                return StoreThen(data, "gameRoom", role, NoRoom(), NoRoom());
            }));
    api.Add("POST", "/friend/getListLikeName", ForCaller(store, nullptr, FindByName));
    api.Add("POST", "/friend/delete",
            ForCaller(store, nullptr, [](DataStore& data, std::int64_t role, const ApiRequest& request) {
                return DropFriend(data, role, request, "friends");
            }));
    api.Add("POST", "/friend/agreeOrRefuse",
            ForCaller(store, nullptr, [](DataStore& data, std::int64_t role, const ApiRequest& request) {
                return DropFriend(data, role, request, "friendApplies");
            }));
    api.Add("POST", "/friend/batchAgreeOrRefuse", ForCaller(store, nullptr, flag));
    api.Add("POST", "/friendApply/appleFriend", ForCaller(store, nullptr, flag));
    api.Add("POST", "/friendApply/batchAppleFriend", ForCaller(store, nullptr, flag));
    api.Add("GET", "/dynamic/list", ForCaller(store, nullptr, [](DataStore& data, std::int64_t, const ApiRequest&) {
                Outcome<json> moments = SharedList(data, "moments");
                return moments ? MotionData::Ok(std::move(*moments))
                               : MotionData::Fail(MotionCode::EXEC_ERROR, moments.Error());
            }));
    // The trailing slash marks a path that carries an id after it, which LikeMoment reads from
    // pathId.
    api.Add("POST", "/dynamic/like/", ForCaller(store, nullptr, LikeMoment));
    api.Add("POST", "/dynamic/add", ForCaller(store, nullptr, AddMoment));
    api.Add("POST", "/friend/friendDetails", ForCaller(store, nullptr, FriendDetails));
    api.Add("POST", "/state/update", ForCaller(store, nullptr, flag));
    api.Add("POST", "/courses/generateMyCourse",
            ForCaller(store, "roleId", [](DataStore& data, std::int64_t role, const ApiRequest& request) {
                Outcome<json> group = data.Get("courseGroup", role);
                if (!group)
                    return MotionData::Fail(MotionCode::EXEC_ERROR, group.Error());
                // An existing group keeps its other fields and only gets a new name and role; a
                // null one, as after a deletion, starts as an empty object. The stored record is
                // also the reply.
                json made = group->is_object() ? *group : json::object();
                made["courseName"] = request.Field("courseName").value_or("");
                made["roleId"] = role;
                return StoreThen(data, "courseGroup", role, made, made);
            }));
    // The record is set to null, not removed, which matches the seeded value of a role without a
    // course group.
    api.Add("DELETE", "/courses/deleteMyCourse",
            ForCaller(store, "roleId", [](DataStore& data, std::int64_t role, const ApiRequest&) {
                return StoreThen(data, "courseGroup", role, nullptr, true);
            }));
    api.Add("POST", "/courses/checkMyCourse", ForCaller(store, "roleId", flag));
    api.Add("POST", "/barrage/list", ForCaller(store, nullptr, ListBullets));
    api.Add("POST", "/barrage/save", ForCaller(store, nullptr, SaveBullet));
    // Maps each path to the step name TeamRoom compares against; the names on both sides must stay
    // the same.
    const std::pair<const char*, const char*> ROOM_STEPS[] = {
        {"/gameFour/createRoom", "create"}, {"/gameFour/friendEventRoom", "list"}, {"/gameFour/cancelRoom", "cancel"},
        {"/gameFour/joinRoom", "join"},     {"/gameFour/startGame", "start"},      {"/gameFour/swapPosition", "swap"}};
    for (const auto& [path, step] : ROOM_STEPS) {
        // A named copy for the handler to capture: structured bindings can't be captured before
        // C++20, and TeamRoom takes a std::string.
        const std::string name = step;
        api.Add("POST", path,
                ForCaller(store, "roleId", [name](DataStore& data, std::int64_t role, const ApiRequest& request) {
                    return TeamRoom(data, role, request, name);
                }));
    }
}

} // namespace

// The order matters: the seeding needs the tables, and routes are added only once both have
// succeeded, so a bad fixture returns its error without adding a route.
Outcome<Done> DataRoutes::Register(StandinServer& server, const std::filesystem::path& dataFolder) {
    // Each handler below takes its own share of this pointer, which keeps the store alive after
    // this function returns.
    auto store = std::make_shared<DataStore>(server.Data());
    if (Outcome<Done> schema = store->CreateSchema(); !schema)
        return schema;
    if (Outcome<Done> seeded = server.Data().Transaction([&] { return store->Seed(dataFolder); }); !seeded)
        return seeded;

    ApiRouter<MotionData>& api = server.GameApi();
    // The true flag goes with the paths that end in a slash and are followed by a role id; the
    // others have no id to check. Change path and flag together.
    api.Add("GET", "/equipment/status/", OwnRecord(store, "equipment", true));
    api.Add("GET", "/datas/index/", OwnRecord(store, "statistics", true));
    api.Add("GET", "/courses/getCourseRatings/", OwnRecord(store, "courseRatings", true));
    api.Add("GET", "/courses/getMyCourse/", OwnRecord(store, "courseGroup", true));
    api.Add("GET", "/courses/getHistoryIsComplete/", OwnRecord(store, "courseReports", true));
    api.Add("GET", "/career/", OwnRecord(store, "career", true));
    api.Add("GET", "/friend/list", OwnRecord(store, "friends", false));
    api.Add("GET", "/friendApply/list", OwnRecord(store, "friendApplies", false));
    api.Add("GET", "/friend/red", OwnRecord(store, "friendRed", false));
    api.Add("GET", "/friend/red/me", OwnRecord(store, "myRed", false));
    api.Add("POST", "/equipment/save", [store](const ApiRequest& request) { return SaveEquipment(*store, request); });
    // Not an OwnRecord route, because the role id to check comes in the body here, not in the
    // path.
    api.Add("POST", "/game/ifGameStart", [store](const ApiRequest& request) {
        Outcome<std::int64_t> role = Caller(*store, request, request.Field("roleId"));
        if (!role)
            return Refused(role.Error());
        return StoredRecord(*store, "gameRoom", *role);
    });
    // The caller needs a known token, but the record is the shared one, so every role gets the
    // same map.
    api.Add("GET", "/game/getQualifyingMap", [store](const ApiRequest& request) {
        if (Outcome<std::int64_t> role = Caller(*store, request, std::nullopt); !role)
            return Refused(role.Error());
        return StoredRecord(*store, "gradeMap", SHARED);
    });
    api.Add("POST", "/game/getWinMap", [store](const ApiRequest& request) { return WinMap(*store, request); });
    // The one route here that asks for no token, so it also answers before a session exists.
    api.Add("GET", "/config/getDate", [](const ApiRequest&) { return MotionData::Ok(LocalDateText()); });
    api.Add("POST", "/voiceChat/getAuthInfo",
            [store](const ApiRequest& request) { return VoiceChatAuth(*store, request); });
    api.Add("GET", "/voiceChat/getVoiceToken",
            [store](const ApiRequest& request) { return SpeechAuth(*store, request); });
    AddActions(api, store);
    return Done{};
}

// The temporary store writes to the same table the handlers look in, so the token works from the
// next request on, with no need to register again.
Outcome<Done> DataRoutes::AddSession(StandinServer& server, const std::string& token, std::int64_t roleId) {
    return DataStore(server.Data()).PutSession(token, roleId);
}

// Empty for a token that has no session.
std::optional<std::int64_t> DataRoutes::RoleOf(StandinServer& server, const std::string& token) {
    return DataStore(server.Data()).RoleOf(token);
}

std::function<void(const std::string&, std::int64_t)> DataRoutes::SessionHandOver(StandinServer& server) {
    // The returned function keeps only a pointer, so the server must outlive it.
    StandinServer* served = &server;
    return [served](const std::string& token, std::int64_t roleId) { (void)AddSession(*served, token, roleId); };
}

} // namespace standin
