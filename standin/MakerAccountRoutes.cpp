/*
 * Keeps one pending sign-in code per phone in a database table and trades a matching code for an
 * account credential. Registration creates the table and reads the fixture before it adds the two
 * handlers, so a failure in either step leaves both routes unadded. SendCode writes the phone's
 * row; SignInByCode compares the submitted code with that row through CodeSentTo, deletes the row
 * on a match and then has LoginRoutes create the credential. Bad client input is answered with a
 * failed envelope, while a failed write or grant is thrown as an exception.
 */
#include "standin/MakerAccountRoutes.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <mutex>
#include <random>
#include <sstream>
#include <stdexcept>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "standin/Database.h"
#include "standin/Envelopes.h"
#include "standin/JsonInput.h"
#include "standin/LoginRoutes.h"
#include "standin/StandinServer.h"

namespace standin {

namespace {

// The primary key on phone is what lets INSERT OR REPLACE in SendCode overwrite the earlier code.
// Codes are TEXT so that leading zeros survive: "004217" must not come back as 4217.
constexpr const char* SCHEMA = R"sql(
CREATE TABLE IF NOT EXISTS maker_codes (
    phone TEXT PRIMARY KEY NOT NULL,
    code  TEXT NOT NULL
);
)sql";

// Without a fixture file these defaults apply: an empty testPhone turns the test sign-in off, and
// sent codes have six digits.
struct PhoneFixture {
    std::string testPhone;
    std::string testCode;
    int codeDigits = 6;
};

// False for empty text. The cast matters because std::isdigit is undefined for negative char
// values, which bytes of non-ASCII text can be.
bool IsDigits(const std::string& text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

// An absent file gives the defaults; a file that is present but unreadable or malformed is a
// failure.
Outcome<PhoneFixture> ReadFixture(const std::filesystem::path& file) {
    PhoneFixture fixture;
    if (!std::filesystem::exists(file))
        return fixture;
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return Outcome<PhoneFixture>::Failure("cannot read " + file.string());
    std::ostringstream text;
    text << in.rdbuf();
    Outcome<nlohmann::json> parsed = JsonInput::Parse(text.str(), "fixture " + file.string());
    if (!parsed)
        return Outcome<PhoneFixture>::Failure(parsed.Error());
    if (!parsed->is_object())
        return Outcome<PhoneFixture>::Failure("fixture " + file.string() + " is not a JSON object");
    const nlohmann::json& json = *parsed;
    // Both keys are optional, but a present one must be a non-empty string of digits. This check
    // also keeps json.value below from throwing on a wrong type.
    for (const char* key : {"testPhone", "testCode"}) {
        if (json.contains(key) && !(json[key].is_string() && IsDigits(json[key].get<std::string>())))
            return Outcome<PhoneFixture>::Failure(
                fmt::format("fixture {}: \"{}\" is not a text of digits", file.string(), key));
    }
    fixture.testPhone = json.value("testPhone", "");
    fixture.testCode = json.value("testCode", "");
    if (json.contains("codeDigits")) {
        // The type test comes first, so 6.0 or "6" is refused before get<int> runs; 4 and 8
        // themselves are accepted.
        if (!json["codeDigits"].is_number_integer() || json["codeDigits"].get<int>() < 4 ||
            json["codeDigits"].get<int>() > 8)
            return Outcome<PhoneFixture>::Failure(
                fmt::format("fixture {}: \"codeDigits\" is not a whole number from 4 to 8", file.string()));
        fixture.codeDigits = json["codeDigits"].get<int>();
    }
    return fixture;
}

std::string RandomCode(int digits) {
    // Function-local statics are shared by all calls, and the generator changes with each draw, so
    // concurrent handlers must take the lock first.
    static std::mutex mutex;
    static std::mt19937 generator{std::random_device{}()};
    std::lock_guard lock(mutex);
    std::uniform_int_distribution<int> digit(0, 9);
    std::string code;
    for (int i = 0; i < digits; ++i)
        code += static_cast<char>('0' + digit(generator));
    return code;
}

// Turns a failed Outcome into an exception, for handlers that return ZumiroData.
void Check(const Outcome<Done>& done) {
    if (!done)
        throw std::runtime_error(done.Error());
}

// POST "/games/" + phone: a new code for the phone; the reply's body is not read by the client.
ZumiroData SendCode(Database& database, const PhoneFixture& fixture, const ApiRequest& request) {
    if (!IsDigits(request.pathId))
        return ZumiroData::Fail();
    Check(database.Execute("INSERT OR REPLACE INTO maker_codes (phone, code) VALUES (?, ?)",
                           {request.pathId, RandomCode(fixture.codeDigits)}));
    return ZumiroData::Ok();
}

// Absent and non-string members both give nullopt, so callers need no separate type check.
std::optional<std::string> TextOf(const nlohmann::json& body, const char* key) {
    auto member = body.find(key);
    if (member == body.end() || !member->is_string())
        return std::nullopt;
    return member->get<std::string>();
}

// PATCH "/games/" + phone: the sent code (or the test phone's code) gives a credential.
ZumiroData SignInByCode(Database& database, const PhoneFixture& fixture, const ApiRequest& request) {
    Outcome<nlohmann::json> body = request.Json();
    if (!IsDigits(request.pathId) || !body || !body->is_object())
        return ZumiroData::Fail();
    const std::optional<std::string> captcha = TextOf(*body, "captcha");
    if (!captcha || captcha->empty() || TextOf(*body, "from") != std::optional<std::string>(LoginRoutes::CLIENT_NAME))
        return ZumiroData::Fail();
    // The captcha is already known to be non-empty here, so a fixture with a testPhone but no
    // testCode never matches. The test phone can still use a sent code through the branch below.
    const bool isTestSignIn =
        !fixture.testPhone.empty() && request.pathId == fixture.testPhone && *captcha == fixture.testCode;
    if (!isTestSignIn) {
        // With no stored code the left side is nullopt, which differs from any submitted captcha,
        // so the sign-in fails.
        if (MakerAccountRoutes::CodeSentTo(database, request.pathId) != captcha)
            return ZumiroData::Fail();
        // Deleting comes before granting: if the delete fails, Check throws and no credential is
        // handed out for a code that is still stored.
        Check(database.Execute("DELETE FROM maker_codes WHERE phone = ?", {request.pathId}));
    }
    Outcome<std::string> credential = LoginRoutes::GrantCredential(database, request.pathId);
    if (!credential)
        throw std::runtime_error(credential.Error());
    return ZumiroData::Ok({{"authorization", *credential}});
}

} // namespace

Outcome<Done> MakerAccountRoutes::Register(StandinServer& server, const std::filesystem::path& makerFolder) {
    Database& database = server.Data();
    if (Outcome<Done> schema = database.Script(SCHEMA); !schema)
        return schema;
    Outcome<PhoneFixture> fixture = ReadFixture(makerFolder / FIXTURE_FILE);
    if (!fixture)
        return Outcome<Done>::Failure(fixture.Error());
    Database* state = &database;
    // The handlers outlive this call, so they capture the fixture by value. The database is
    // captured as a pointer and must live as long as the handlers can run.
    const PhoneFixture phones = *fixture;
    server.AccountApi().Add("POST", "/games/",
                            [state, phones](const ApiRequest& request) { return SendCode(*state, phones, request); });
    server.AccountApi().Add("PATCH", "/games/", [state, phones](const ApiRequest& request) {
        return SignInByCode(*state, phones, request);
    });
    return Done{};
}

std::optional<std::string> MakerAccountRoutes::CodeSentTo(Database& database, const std::string& phone) {
    Outcome<std::vector<Database::Row>> rows = database.Query("SELECT code FROM maker_codes WHERE phone = ?", {phone});
    // A failed query looks the same as no pending code.
    if (!rows || rows->empty())
        return std::nullopt;
    return Database::Text(rows->front()[0]);
}

} // namespace standin
