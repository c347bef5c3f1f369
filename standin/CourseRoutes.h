#pragma once

#include <filesystem>

#include "standin/Outcome.h"

namespace standin {

class StandinServer;

// The ride results and the course plan of the game API: the two result uploads, taken once per
// role and ride-end ticks (a retried upload answers as the first did and changes nothing more),
// each course grade kept per route as the best and the latest, a plan ride marked done by its
// upload, and the check whether a plan ride may start. State in the data routes' records and
// the table course_settles; the data routes must be registered first.
class CourseRoutes {
public:
    static Outcome<Done> Register(StandinServer& server, const std::filesystem::path& folder);
};

} // namespace standin
