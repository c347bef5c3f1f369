#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include <nlohmann/json.hpp>

#include "standin/Outcome.h"

namespace standin {

class StandinServer;

// The ride results and the course plan of the game API: the two result uploads of every ride
// kind (course, plan, free ride, ...), taken once per
// role and ride-end ticks (a retried upload answers as the first did and changes nothing more),
// each course grade kept per route as the best and the latest, a plan ride marked done by its
// upload, and the check whether a plan ride may start. State in the data routes' records and
// the table course_settles; the data routes must be registered first.
class CourseRoutes {
public:
    static Outcome<Done> Register(StandinServer& server, const std::filesystem::path& folder);
    // The result uploads a role made, oldest first, each the body as the client sent it.
    static Outcome<std::vector<nlohmann::ordered_json>> Uploads(StandinServer& server, std::int64_t roleId);
};

} // namespace standin
