#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "standin/Outcome.h"

namespace standin {

class StandinServer;

// The rider-data side of the game API, from the files of one fixtures folder ("data/" of
// standin/fixtures by default): equipment and its saving, ride statistics, route grades, the
// course plan and its history, the career ladder, the unfinished live room, the promotion map and
// the champion and friend matches, friends, friend applications, the red dots, the server date
// and the voice credentials. Every record lives in the server's SQLite state, per role; a request
// names its role by its token (a fixture's, one added here, or one the sign-in routes issued), and
// a path or body role id must be that role's.
class DataRoutes {
public:
    // "roles.json": one entry per role with its token and records; "matches.json": the grade map
    // and the two matches. A file that is present but wrong fails with its name and entry.
    static Outcome<Done> Register(StandinServer& server, const std::filesystem::path& dataFolder);
    // A token issued elsewhere (a sign-in) for a role; replaces an earlier one of the same text.
    static Outcome<Done> AddSession(StandinServer& server, const std::string& token, std::int64_t roleId);
    // The role of a token the data routes know (a fixture's, one added here, or a sign-in's).
    static std::optional<std::int64_t> RoleOf(StandinServer& server, const std::string& token);
    // A sign-in session listener that makes each new session known to the server's data routes.
    static std::function<void(const std::string& token, std::int64_t roleId)> SessionHandOver(StandinServer& server);
};

} // namespace standin
