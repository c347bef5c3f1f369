/*
 * Keeps partner accounts, roles, game accounts and phone credentials in four tables and answers
 * the sign-in and profile requests from them. Register creates the tables, seeds them from the
 * fixture and then adds the routes. A partner account signs in through PartnerLogin; a phone first
 * gets a credential from SignInByCode and trades it in PhoneLogin. Both paths end with a token in
 * game_accounts, by which the role requests find their account. Handlers return expected refusals
 * as Fail and throw when the database fails.
 */
#include "standin/LoginRoutes.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <mutex>
#include <random>
#include <sstream>
#include <stdexcept>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "standin/Database.h"
#include "standin/Envelopes.h"
#include "standin/JsonInput.h"
#include "standin/StandinServer.h"

namespace standin {

namespace {

// The nullable columns carry meaning: no refusal text means the account may sign in, no role_id
// that it has no role yet, and no token that it has not signed in. UNIQUE still allows many null
// tokens. With one token column per account, a new login ends the earlier session. The record
// columns hold JSON as text.
constexpr const char* SCHEMA = R"sql(
CREATE TABLE IF NOT EXISTS partner_accounts (
    id      TEXT PRIMARY KEY NOT NULL,
    record  TEXT NOT NULL,
    refusal TEXT
);
CREATE TABLE IF NOT EXISTS roles (
    role_id INTEGER PRIMARY KEY NOT NULL,
    record  TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS game_accounts (
    partner_id TEXT PRIMARY KEY NOT NULL REFERENCES partner_accounts(id),
    uuid       TEXT NOT NULL UNIQUE,
    role_id    INTEGER REFERENCES roles(role_id),
    token      TEXT UNIQUE
);
CREATE TABLE IF NOT EXISTS credentials (
    authorization TEXT PRIMARY KEY NOT NULL,
    phone         TEXT NOT NULL
);
)sql";

// The game account of a phone sign-in is kept beside the partner accounts under this prefix.
constexpr const char* PHONE_ACCOUNT_PREFIX = "phone:";
// Role ids handed to roles created here start above every fixture's.
constexpr std::int64_t FIRST_NEW_ROLE_ID = 20001;

// The members of the partner account record; every one is a text on the wire.
constexpr const char* PARTNER_KEYS[] = {"id",  "uuid",   "nickname", "portrait",  "cityName", "height", "weight",
                                        "sex", "mobile", "ftp",      "deviceNum", "otherKey", "uid"};

// Tokens and uuids: 32 hexadecimal digits from one generator shared by the handler threads.
std::string RandomHex() {
    // The generator changes its state on each call and is not thread-safe, hence the lock. The
    // static objects themselves are initialised once, even when several threads arrive together.
    static std::mutex mutex;
    static std::mt19937_64 generator{std::random_device{}()};
    std::lock_guard lock(mutex);
    // Two 64-bit draws, each padded with zeros to 16 digits, so the length is 32 even for a small
    // number: 0x2a is written as 000000000000002a.
    return fmt::format("{:016x}{:016x}", generator(), generator());
}

Outcome<nlohmann::json> ReadEntries(const std::filesystem::path& file) {
    // An absent file counts as an empty array, so the seeding loop has nothing to do. A file that
    // exists but cannot be opened is a failure.
    if (!std::filesystem::exists(file))
        return nlohmann::json::array();
    // Binary mode keeps the bytes as they are on disk, so the position in a syntax error fits the
    // file.
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return Outcome<nlohmann::json>::Failure("cannot read " + file.string());
    std::ostringstream text;
    text << in.rdbuf();
    Outcome<nlohmann::json> entries = JsonInput::Parse(text.str(), "fixture " + file.string());
    if (entries && !entries->is_array())
        return Outcome<nlohmann::json>::Failure("fixture " + file.string() + " is not a JSON array");
    return entries;
}

// The partner record as the account server sends it: every member present, as a text.
Outcome<nlohmann::ordered_json> PartnerRecord(const nlohmann::json& account) {
    if (!account.is_object())
        return Outcome<nlohmann::ordered_json>::Failure("\"account\" is not an object");
    nlohmann::ordered_json record = nlohmann::ordered_json::object();
    // Going through the fixed keys gives the record a fixed member order and drops members that
    // are not listed. A missing "nickname" becomes an empty text, while a "height" of 175 without
    // quotes is an error.
    for (const char* key : PARTNER_KEYS) {
        auto member = account.find(key);
        if (member == account.end()) {
            record[key] = "";
            continue;
        }
        if (!member->is_string())
            return Outcome<nlohmann::ordered_json>::Failure(fmt::format("\"account\".\"{}\" is not a text", key));
        record[key] = member->get<std::string>();
    }
    // Checked after the loop, where a missing "id" has already become an empty text, so one test
    // covers both cases.
    if (record["id"].get<std::string>().empty())
        return Outcome<nlohmann::ordered_json>::Failure("\"account\" has no \"id\"");
    return record;
}

// The partner account and the role are inserted before the game account that refers to both. These
// are plain inserts, so an id that is already in its table fails the entry.
Outcome<Done> SeedEntry(Database& database, const nlohmann::json& entry) {
    if (!entry.is_object())
        return Outcome<Done>::Failure("not an object");
    Outcome<nlohmann::ordered_json> record = PartnerRecord(entry.value("account", nlohmann::json()));
    if (!record)
        return Outcome<Done>::Failure(record.Error());
    const std::string id = (*record)["id"].get<std::string>();

    // Stays null when the entry has no "refusal", and PartnerLogin takes null as permission to
    // sign in.
    Database::Value refusal = nullptr;
    if (auto found = entry.find("refusal"); found != entry.end()) {
        if (!found->is_string())
            return Outcome<Done>::Failure("\"refusal\" is not a text");
        refusal = found->get<std::string>();
    }
    if (Outcome<Done> put = database.Execute("INSERT INTO partner_accounts (id, record, refusal) VALUES (?, ?, ?)",
                                             {id, record->dump(), refusal});
        !put)
        return put;

    // Stays null for an entry without "role"; such an account can sign in and get its role later
    // through AddRole.
    Database::Value roleId = nullptr;
    if (auto role = entry.find("role"); role != entry.end()) {
        // The number becomes the key of the row, while the whole object is stored as the record
        // that Role sends back.
        if (!role->is_object() || !role->contains("userId") || !(*role)["userId"].is_number_integer())
            return Outcome<Done>::Failure("\"role\" is not an object with a whole-number \"userId\"");
        roleId = (*role)["userId"].get<std::int64_t>();
        if (Outcome<Done> put =
                database.Execute("INSERT INTO roles (role_id, record) VALUES (?, ?)", {roleId, role->dump()});
            !put)
            return put;
    }
    // The uuid is drawn here and not read from the fixture. The token stays null until the first
    // sign-in.
    return database.Execute("INSERT INTO game_accounts (partner_id, uuid, role_id) VALUES (?, ?, ?)",
                            {id, RandomHex(), roleId});
}

// GET "/quenlo": the partner account named by the "uuid" header.
ZumiroData PartnerAccount(Database& database, const ApiRequest& request) {
    const std::optional<std::string> id = request.Header("uuid");
    // A missing header, an empty one and an unknown account all get the same plain Fail.
    if (!id || id->empty())
        return ZumiroData::Fail();
    Outcome<std::vector<Database::Row>> rows =
        database.Query("SELECT record FROM partner_accounts WHERE id = ?", {*id});
    // Thrown rather than returned as Fail, so a broken database is not mistaken for an unknown
    // account.
    if (!rows)
        throw std::runtime_error(rows.Error());
    if (rows->empty())
        return ZumiroData::Fail();
    Outcome<nlohmann::ordered_json> stored =
        JsonInput::ParseOrdered(Database::Text(rows->front()[0]).value_or(""), "the stored partner record");
    if (!stored)
        throw std::runtime_error(stored.Error());
    return ZumiroData::Ok(std::move(*stored));
}

// A text member of the posted record, empty when absent; nothing when it is of another type.
std::optional<std::string> TextMember(const nlohmann::json& body, const char* key) {
    // There are three results to tell apart: an absent or null member gives an empty text, "sex":
    // "1" gives "1", and "sex": 1 gives nothing.
    auto member = body.find(key);
    if (member == body.end() || member->is_null())
        return std::string();
    if (!member->is_string())
        return std::nullopt;
    return member->get<std::string>();
}

// POST "/role/quenLoLogin": the partner record, completed by the client, becomes a session.
MotionData PartnerLogin(Database& database, const LoginRoutes::SessionListener& onSession, const ApiRequest& request) {
    Outcome<nlohmann::json> body = request.Json();
    if (!body || !body->is_object())
        return MotionData::Fail(MotionCode::REQUEST_ERROR, "the body is not a JSON object");
    // Has to run before the checks below: they dereference TextMember for these keys without
    // testing it, which is valid because each key has passed here.
    for (const char* key : PARTNER_KEYS) {
        if (!TextMember(*body, key))
            return MotionData::Fail(MotionCode::REQUEST_ERROR, fmt::format("\"{}\" is not a text", key));
    }
    const std::string uid = *TextMember(*body, "uid");
    // The columns are read by position further down: 0 is the refusal, 1 the uuid and 2 the role
    // id.
    Outcome<std::vector<Database::Row>> rows =
        database.Query("SELECT p.refusal, g.uuid, g.role_id FROM partner_accounts p JOIN game_accounts g ON "
                       "g.partner_id = p.id WHERE p.id = ?",
                       {uid});
    if (!rows)
        throw std::runtime_error(rows.Error());
    // The checks run from the account to the details of the request, and the account's own refusal
    // comes last. A request with a wrong "otherKey" is therefore told of that even if the account
    // would be refused anyway.
    if (uid.empty() || rows->empty())
        return MotionData::Fail(MotionCode::REQUEST_ERROR, LoginRoutes::UNKNOWN_ACCOUNT_MESSAGE);
    if (*TextMember(*body, "id") != uid)
        return MotionData::Fail(MotionCode::REQUEST_ERROR, "\"id\" and \"uid\" name different accounts");
    if (*TextMember(*body, "otherKey") != LoginRoutes::OTHER_KEY)
        return MotionData::Fail(MotionCode::REQUEST_ERROR, "\"otherKey\" is not the expected key");
    if (TextMember(*body, "deviceNum")->empty())
        return MotionData::Fail(MotionCode::REQUEST_ERROR, "\"deviceNum\" is missing");
    // A null column gives no text, and the login goes on.
    if (std::optional<std::string> refusal = Database::Text(rows->front()[0]))
        return MotionData::Fail(MotionCode::REQUEST_ERROR, *refusal);

    const std::string token = RandomHex();
    // Overwrites the account's earlier token, which from then on matches no session.
    if (Outcome<Done> stored =
            database.Execute("UPDATE game_accounts SET token = ? WHERE partner_id = ?", {token, uid});
        !stored)
        throw std::runtime_error(stored.Error());
    // The listener is called once the token is stored, and just for an account with a role. For
    // one without, AddRole makes the call later.
    if (std::optional<std::int64_t> roleId = Database::Integer(rows->front()[2]); roleId && onSession)
        onSession(token, *roleId);
    nlohmann::ordered_json info;
    info["flag"] = true;
    info["token"] = token;
    // The column is NOT NULL, so there is a text to dereference.
    info["uuid"] = *Database::Text(rows->front()[1]);
    return MotionData::Ok(std::move(info));
}

// GET "/role": the role of the session's game account.
MotionData Role(Database& database, const ApiRequest& request) {
    if (request.token.empty())
        return MotionData::Fail(MotionCode::REQUEST_ERROR, LoginRoutes::BAD_TOKEN_MESSAGE);
    // The LEFT JOIN keeps an account that has no role. No row then means an unknown token, and a
    // row with a null record means a session without a role. An inner join would make the two look
    // alike.
    Outcome<std::vector<Database::Row>> rows = database.Query(
        "SELECT g.role_id, r.record FROM game_accounts g LEFT JOIN roles r ON r.role_id = g.role_id WHERE g.token = ?",
        {request.token});
    if (!rows)
        throw std::runtime_error(rows.Error());
    if (rows->empty())
        return MotionData::Fail(MotionCode::REQUEST_ERROR, LoginRoutes::BAD_TOKEN_MESSAGE);
    std::optional<std::string> record = Database::Text(rows->front()[1]);
    // Reported under a code of its own instead of REQUEST_ERROR, which sets a missing role apart
    // from a bad token.
    if (!record)
        return MotionData::Fail(LoginRoutes::NO_ROLE_CODE, LoginRoutes::NO_ROLE_MESSAGE);
    Outcome<nlohmann::ordered_json> stored = JsonInput::ParseOrdered(*record, "the stored role");
    if (!stored)
        throw std::runtime_error(stored.Error());
    return MotionData::Ok(std::move(*stored));
}

// Lets a handler run a statement in one line: a failure leaves the handler as an exception instead
// of an Outcome to pass on.
void Check(const Outcome<Done>& done) {
    if (!done)
        throw std::runtime_error(done.Error());
}

std::vector<Database::Row> Rows(Database& database, const std::string& sql,
                                const std::vector<Database::Value>& values) {
    Outcome<std::vector<Database::Row>> rows = database.Query(sql, values);
    if (!rows)
        throw std::runtime_error(rows.Error());
    // Dereferencing gives an lvalue, so without the move the rows would be copied.
    return std::move(*rows);
}

// POST "/games/" + phone: a verification code goes out; the reply is read as plain text.
ZumiroData SendCode(const ApiRequest& request) {
    // No code is created or stored for the phone: SignInByCode compares the answer with the
    // constant VERIFICATION_CODE.
    if (request.pathId.empty())
        return ZumiroData::Fail();
    return ZumiroData::Ok();
}

// PATCH "/games/" + phone: the code and the client's name give the phone's account credential.
ZumiroData SignInByCode(Database& database, const ApiRequest& request) {
    Outcome<nlohmann::json> body = request.Json();
    if (request.pathId.empty() || !body || !body->is_object())
        return ZumiroData::Fail();
    // Both sides are optional texts. A member of another type gives an empty optional, which
    // differs from the expected text, so no separate type check is needed.
    if (TextMember(*body, "captcha") != std::optional<std::string>(LoginRoutes::VERIFICATION_CODE) ||
        TextMember(*body, "from") != std::optional<std::string>(LoginRoutes::CLIENT_NAME))
        return ZumiroData::Fail();
    // Each successful sign-in adds a credential, and earlier ones of the same phone keep working.
    Outcome<std::string> credential = LoginRoutes::GrantCredential(database, request.pathId);
    if (!credential)
        throw std::runtime_error(credential.Error());
    return ZumiroData::Ok({{"authorization", *credential}});
}

// GET "/games/refresh": a known credential is replaced by a fresh one.
ZumiroData RefreshCredential(Database& database, const ApiRequest& request) {
    // Credentials are stored with their "Bearer " prefix and compared as a whole, so the request's
    // token must include it.
    std::vector<Database::Row> rows =
        Rows(database, "SELECT phone FROM credentials WHERE authorization = ?", {request.token});
    if (request.token.empty() || rows.empty())
        return ZumiroData::Fail();
    const std::string credential = std::string("Bearer ") + RandomHex();
    // The row is updated in place, so the phone stays attached and the old credential stops
    // matching at once.
    Check(database.Execute("UPDATE credentials SET authorization = ? WHERE authorization = ?",
                           {credential, request.token}));
    return ZumiroData::Ok({{"authorization", credential}});
}

// PATCH "/quenlo": the partner account named by "uuid" takes the measured FTP.
ZumiroData SetPartnerFtp(Database& database, const ApiRequest& request) {
    const std::optional<std::string> id = request.Header("uuid");
    Outcome<nlohmann::json> body = request.Json();
    // The body must name "ftp", because indexing a const object with a missing key is undefined in
    // nlohmann.
    if (!id || id->empty() || !body || !body->is_object() || !body->contains("ftp"))
        return ZumiroData::Fail();
    std::vector<Database::Row> rows = Rows(database, "SELECT record FROM partner_accounts WHERE id = ?", {*id});
    if (rows.empty())
        return ZumiroData::Fail();
    nlohmann::ordered_json record = nlohmann::ordered_json::parse(*Database::Text(rows.front()[0]));
    const nlohmann::json& ftp = (*body)["ftp"];
    // Keeps the rule that members of a partner record are texts: the number 250 is dumped as
    // "250". A text is taken directly, since dump would put quotes around it.
    record["ftp"] = ftp.is_string() ? ftp.get<std::string>() : ftp.dump();
    Check(database.Execute("UPDATE partner_accounts SET record = ? WHERE id = ?", {record.dump(), *id}));
    return ZumiroData::Ok("ok");
}

// A fresh token for the game account, which replaces its earlier one, as the login reply.
MotionData StartSession(Database& database, const LoginRoutes::SessionListener& onSession,
                        const std::string& partnerId) {
    // Both branches of PhoneLogin end here; they differ just in how they find the partner id.
    std::vector<Database::Row> rows =
        Rows(database, "SELECT uuid, role_id FROM game_accounts WHERE partner_id = ?", {partnerId});
    if (rows.empty())
        return MotionData::Fail(MotionCode::REQUEST_ERROR, LoginRoutes::UNKNOWN_ACCOUNT_MESSAGE);
    const std::string token = RandomHex();
    // When PhoneLogin was called with a game token, this replaces that very token, so the client
    // must go on with the one in the reply.
    Check(database.Execute("UPDATE game_accounts SET token = ? WHERE partner_id = ?", {token, partnerId}));
    if (std::optional<std::int64_t> roleId = Database::Integer(rows.front()[1]); roleId && onSession)
        onSession(token, *roleId);
    nlohmann::ordered_json info;
    info["flag"] = true;
    info["token"] = token;
    info["uuid"] = *Database::Text(rows.front()[0]);
    return MotionData::Ok(std::move(info));
}

// POST "/role/login": by the account credential of a phone sign-in (its game account made on
// first use), or by a game token still valid (the saved account's check).
MotionData PhoneLogin(Database& database, const LoginRoutes::SessionListener& onSession, const ApiRequest& request) {
    Outcome<nlohmann::json> body = request.Json();
    if (!body || !body->is_object() || TextMember(*body, "deviceNum").value_or("").empty())
        return MotionData::Fail(MotionCode::REQUEST_ERROR, "\"deviceNum\" is missing");
    if (request.token.empty())
        return MotionData::Fail(MotionCode::REQUEST_ERROR, LoginRoutes::BAD_TOKEN_MESSAGE);
    // The same request field may hold a game token or a phone credential. The game token is looked
    // up first, and the credentials are searched when no session matches.
    std::vector<Database::Row> byToken =
        Rows(database, "SELECT partner_id FROM game_accounts WHERE token = ?", {request.token});
    if (!byToken.empty())
        return StartSession(database, onSession, *Database::Text(byToken.front()[0]));
    std::vector<Database::Row> byCredential =
        Rows(database, "SELECT phone FROM credentials WHERE authorization = ?", {request.token});
    if (byCredential.empty())
        return MotionData::Fail(MotionCode::REQUEST_ERROR, LoginRoutes::BAD_TOKEN_MESSAGE);
    const std::string phone = *Database::Text(byCredential.front()[0]);
    // The prefix keeps phone accounts apart from partner accounts: phone 123 becomes "phone:123"
    // and cannot collide with a fixture account whose id is 123.
    const std::string accountId = PHONE_ACCOUNT_PREFIX + phone;
    // Looks for the account and creates it within one transaction, so a partner account is not
    // left without its game account. Later sign-ins find it and change nothing here.
    Check(database.Transaction([&]() -> Outcome<Done> {
        if (!Rows(database, "SELECT 1 FROM partner_accounts WHERE id = ?", {accountId}).empty())
            return Done{};
        nlohmann::ordered_json record = {{"id", accountId}, {"mobile", phone}};
        if (Outcome<Done> put =
                database.Execute("INSERT INTO partner_accounts (id, record) VALUES (?, ?)", {accountId, record.dump()});
            !put)
            return put;
        // No role id is given, so the account starts without a role and Role answers with
        // NO_ROLE_CODE until AddRole has run.
        return database.Execute("INSERT INTO game_accounts (partner_id, uuid) VALUES (?, ?)", {accountId, RandomHex()});
    }));
    return StartSession(database, onSession, accountId);
}

// The game account of a token: its partner id and its role id, if any.
std::optional<std::pair<std::string, std::optional<std::int64_t>>> SessionOf(Database& database,
                                                                             const std::string& token) {
    // The result has two levels: an empty result means no session, and a pair with an empty second
    // part means a session whose account has no role yet.
    if (token.empty())
        return std::nullopt;
    std::vector<Database::Row> rows =
        Rows(database, "SELECT partner_id, role_id FROM game_accounts WHERE token = ?", {token});
    if (rows.empty())
        return std::nullopt;
    return std::make_pair(*Database::Text(rows.front()[0]), Database::Integer(rows.front()[1]));
}

// A whole number sent as a number or as its decimal text; none when it is neither.
std::optional<std::int64_t> WholeNumber(const nlohmann::json& value) {
    // True for signed and unsigned integers; 3.0 is a floating-point value and gives none.
    if (value.is_number_integer())
        return value.get<std::int64_t>();
    if (value.is_string()) {
        const std::string text = value.get<std::string>();
        std::int64_t number = 0;
        // The whole text must be used up: "12a" stops before the end and gives none. So do an
        // empty text, a leading space or plus sign, and a number too large for 64 bits, which is
        // reported as an error.
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
        if (error == std::errc() && end == text.data() + text.size() && !text.empty())
            return number;
    }
    return std::nullopt;
}

// POST "/role/add": the account of the token, which has no role yet, gets one.
MotionData AddRole(Database& database, const LoginRoutes::SessionListener& onSession, const ApiRequest& request) {
    const auto session = SessionOf(database, request.token);
    if (!session)
        return MotionData::Fail(MotionCode::REQUEST_ERROR, LoginRoutes::BAD_TOKEN_MESSAGE);
    // One role per account: a second one would replace the link to the first.
    if (session->second)
        return MotionData::Fail(MotionCode::REQUEST_ERROR, LoginRoutes::HAS_ROLE_MESSAGE);
    Outcome<nlohmann::json> body = request.Json();
    if (!body || !body->is_object())
        return MotionData::Fail(MotionCode::REQUEST_ERROR, "the body is not a JSON object");
    // A missing "regionCity" becomes null and is refused. A missing "sex", "height" or "weight" is
    // read as an empty text and accepted; those three fail just when they have another type.
    const std::optional<std::int64_t> city = WholeNumber(body->value("regionCity", nlohmann::json()));
    const std::optional<std::string> sex = TextMember(*body, "sex");
    const std::optional<std::string> height = TextMember(*body, "height");
    const std::optional<std::string> weight = TextMember(*body, "weight");
    if (!city || !sex || !height || !weight)
        return MotionData::Fail(MotionCode::REQUEST_ERROR,
                                "\"regionCity\", \"sex\", \"height\" or \"weight\" is wrong");

    nlohmann::ordered_json role;
    // Finding the highest id, inserting the role and linking it to the account form one step, so a
    // failure leaves no role without an owner.
    Check(database.Transaction([&]() -> Outcome<Done> {
        Outcome<std::vector<Database::Row>> highest = database.Query("SELECT MAX(role_id) FROM roles");
        if (!highest)
            return Outcome<Done>::Failure(highest.Error());
        // MAX over an empty table is null and counts as 0, so the first role gets the larger of
        // 20001 and 1. A highest id of 500 also leads to 20001, and one of 20005 leads to 20006.
        const std::int64_t roleId = std::max(FIRST_NEW_ROLE_ID, Database::Integer(highest->front()[0]).value_or(0) + 1);
        // Filled inside the transaction but declared outside, as the listener and the reply need
        // it afterwards. The name starts empty and is set through UpdateRole.
        role = {{"userId", roleId},  {"userName", ""},        {"sex", *sex},     {"height", *height},
                {"weight", *weight}, {"regionCity", *city},   {"title", 0},      {"titles", {0}},
                {"level", 1},        {"experience", 0},       {"surplusExp", 0}, {"beforeNeedExp", 0},
                {"headIcon", ""},    {"token", request.token}};
        if (Outcome<Done> put =
                database.Execute("INSERT INTO roles (role_id, record) VALUES (?, ?)", {roleId, role.dump()});
            !put)
            return put;
        return database.Execute("UPDATE game_accounts SET role_id = ? WHERE token = ?", {roleId, request.token});
    }));
    // Reached just after a commit, since Check throws otherwise; the listener does not hear of a
    // role that was rolled back.
    if (onSession)
        onSession(request.token, role["userId"].get<std::int64_t>());
    return MotionData::Ok(std::move(role));
}

// PUT "/role/update": the profile of the token's own role.
MotionData UpdateRole(Database& database, const ApiRequest& request) {
    const auto session = SessionOf(database, request.token);
    if (!session)
        return MotionData::Fail(MotionCode::REQUEST_ERROR, LoginRoutes::BAD_TOKEN_MESSAGE);
    if (!session->second)
        return MotionData::Fail(MotionCode::REQUEST_ERROR, LoginRoutes::NO_ROLE_MESSAGE);
    Outcome<nlohmann::json> body = request.Json();
    if (!body || !body->is_object())
        return MotionData::Fail(MotionCode::REQUEST_ERROR, "the body is not a JSON object");
    // Takes 20001 as well as "20001". A missing or unreadable id gives none, which differs from
    // the session's role and is refused.
    if (WholeNumber(body->value("userId", nlohmann::json())) != session->second)
        return MotionData::Fail(MotionCode::REQUEST_ERROR, "\"userId\" is not the role of this token");
    // A nickname is one rider's: another role's name is refused.
    if (const std::optional<std::string> name = TextMember(*body, "userName");
        name && !name->empty() &&
        !Rows(database, "SELECT 1 FROM roles WHERE role_id != ? AND json_extract(record, '$.userName') = ?",
              {*session->second, *name})
             .empty())
        return MotionData::Fail(MotionCode::REQUEST_ERROR, LoginRoutes::TAKEN_NAME_MESSAGE);
    // The edits go into a copy of the stored record, written after all keys have passed. A wrong
    // "title" therefore leaves a new "userName" in the same request unsaved.
    std::vector<Database::Row> rows = Rows(database, "SELECT record FROM roles WHERE role_id = ?", {*session->second});
    nlohmann::ordered_json role = nlohmann::ordered_json::parse(*Database::Text(rows.front()[0]));
    for (const char* key : {"userName", "sex", "weight", "height"}) {
        const std::optional<std::string> text = TextMember(*body, key);
        if (!text)
            return MotionData::Fail(MotionCode::REQUEST_ERROR, fmt::format("\"{}\" is not a text", key));
        // TextMember gives an empty text for an absent key, so without this test a request that
        // changes just the weight would blank the name.
        if (body->contains(key))
            role[key] = *text;
    }
    for (const char* key : {"regionCity", "title"}) {
        if (!body->contains(key))
            continue;
        const std::optional<std::int64_t> number = WholeNumber((*body)[key]);
        if (!number)
            return MotionData::Fail(MotionCode::REQUEST_ERROR, fmt::format("\"{}\" is not a whole number", key));
        // Stored as a number even if it came as a text, so "310" becomes 310 in the record.
        role[key] = *number;
    }
    Check(database.Execute("UPDATE roles SET record = ? WHERE role_id = ?", {role.dump(), *session->second}));
    return MotionData::Ok(std::move(role));
}

} // namespace

Outcome<Done> LoginRoutes::Register(StandinServer& server, const std::filesystem::path& loginFolder,
                                    SessionListener onSession) {
    Database& database = server.Data();
    // Comes before the seeding, which inserts into these tables; the routes are added last, once
    // the data is in place.
    if (Outcome<Done> schema = database.Script(SCHEMA); !schema)
        return schema;
    const std::filesystem::path file = loginFolder / FIXTURE_FILE;
    Outcome<nlohmann::json> entries = ReadEntries(file);
    if (!entries)
        return Outcome<Done>::Failure(entries.Error());
    // One transaction spans the whole file: if entry 3 is wrong, entries 0 to 2 are undone as well
    // and no route is added. Entries are counted from 0 in the message.
    Outcome<Done> seeded = database.Transaction([&]() -> Outcome<Done> {
        for (std::size_t i = 0; i < entries->size(); ++i) {
            if (Outcome<Done> entry = SeedEntry(database, (*entries)[i]); !entry)
                return Outcome<Done>::Failure(fmt::format("fixture {}, entry {}: {}", file.string(), i, entry.Error()));
        }
        return Done{};
    });
    if (!seeded)
        return seeded;

    // The handlers keep this pointer, so the server's database must outlive them. The listener is
    // copied into each handler that needs it.
    Database* state = &database;
    server.AccountApi().Add("GET", "/quenlo",
                            [state](const ApiRequest& request) { return PartnerAccount(*state, request); });
    server.GameApi().Add("POST", "/role/quenLoLogin", [state, onSession](const ApiRequest& request) {
        return PartnerLogin(*state, onSession, request);
    });
    server.GameApi().Add("GET", "/role", [state](const ApiRequest& request) { return Role(*state, request); });
    server.GameApi().Add("POST", "/role/login", [state, onSession](const ApiRequest& request) {
        return PhoneLogin(*state, onSession, request);
    });
    server.GameApi().Add("POST", "/role/add",
                         [state, onSession](const ApiRequest& request) { return AddRole(*state, onSession, request); });
    server.GameApi().Add("PUT", "/role/update",
                         [state](const ApiRequest& request) { return UpdateRole(*state, request); });
    server.AccountApi().Add("POST", "/games/", [](const ApiRequest& request) { return SendCode(request); });
    server.AccountApi().Add("PATCH", "/games/",
                            [state](const ApiRequest& request) { return SignInByCode(*state, request); });
    // Shares its beginning with the two phone routes above but not their methods, so "refresh" is
    // not taken for a phone number.
    server.AccountApi().Add("GET", "/games/refresh",
                            [state](const ApiRequest& request) { return RefreshCredential(*state, request); });
    server.AccountApi().Add("PATCH", "/quenlo",
                            [state](const ApiRequest& request) { return SetPartnerFtp(*state, request); });
    return Done{};
}

// An empty or unknown token, an account without a role and a failed query all give none, so
// callers cannot tell them apart.
std::optional<std::int64_t> LoginRoutes::RoleOfToken(Database& database, const std::string& token) {
    if (token.empty())
        return std::nullopt;
    Outcome<std::vector<Database::Row>> rows =
        database.Query("SELECT role_id FROM game_accounts WHERE token = ?", {token});
    if (!rows || rows->empty())
        return std::nullopt;
    return Database::Integer(rows->front()[0]);
}

// Adds a row without looking at existing ones, so a phone can hold several credentials. No
// verification code is asked for here; SignInByCode checks it before calling.
Outcome<std::string> LoginRoutes::GrantCredential(Database& database, const std::string& phone) {
    const std::string credential = std::string("Bearer ") + RandomHex();
    if (Outcome<Done> put =
            database.Execute("INSERT INTO credentials (authorization, phone) VALUES (?, ?)", {credential, phone});
        !put)
        return Outcome<std::string>::Failure(put.Error());
    return credential;
}

// The reverse of a token lookup: from the partner id to the current token. The text is empty for
// an unknown account, for one that has not signed in yet and after a failed query.
std::string LoginRoutes::TokenOf(Database& database, const std::string& partnerId) {
    Outcome<std::vector<Database::Row>> rows =
        database.Query("SELECT token FROM game_accounts WHERE partner_id = ?", {partnerId});
    if (!rows || rows->empty())
        return {};
    return Database::Text(rows->front()[0]).value_or(std::string());
}

} // namespace standin
