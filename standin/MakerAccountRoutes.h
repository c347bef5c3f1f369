#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "standin/Outcome.h"

namespace standin {

class Database;
class StandinServer;

// The phone sign-in of the maker's account server, with its state in SQLite, from "phones.json"
// of one fixtures folder ("maker/" of standin/fixtures by default):
// - account API POST "/games/<phone>" sends the phone an SMS code of codeDigits digits (kept in
//   maker_codes, replacing an earlier one; CodeSentTo reads it as the rider's phone would);
// - PATCH "/games/<phone>" with {"captcha", "from": "bicycle"} uses the code up and answers a
//   fresh account credential of the phone, which the login routes' "/role/login" accepts and
//   turns into a session handed to the data routes; the fixture's test phone signs in with its
//   test code without any SMS. A wrong code answers a failed envelope and keeps the sent one.
// Role creation is the login routes' "/role/add". Register after LoginRoutes, whose fixed-code
// forms of the two paths these replace.
class MakerAccountRoutes {
public:
    static constexpr const char* FIXTURE_FILE = "phones.json";

    static Outcome<Done> Register(StandinServer& server, const std::filesystem::path& makerFolder);
    // The code last sent to the phone and not yet used.
    static std::optional<std::string> CodeSentTo(Database& database, const std::string& phone);
};

} // namespace standin
