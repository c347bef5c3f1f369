#pragma once

#include <filesystem>

#include "standin/Outcome.h"

namespace standin {

class StandinServer;

// The moments side of the game API as each rider sees it: the feed holds the moments of the
// caller's friends, a profile's detail page its own moments and totals, and both mark the
// moments the caller has liked (the likes of the friend routes' table friend_likes). The
// moments are seeded once from moments.json of the folder (the moments, and the totals of each
// profile); the data and friend routes must be registered first.
class MomentRoutes {
public:
    static Outcome<Done> Register(StandinServer& server, const std::filesystem::path& folder);
};

} // namespace standin
