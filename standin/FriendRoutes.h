#pragma once

#include <filesystem>

#include "standin/Outcome.h"

namespace standin {

class StandinServer;

// The friends side of the game API: accepting and refusing applications (one or all), which
// moves an accepted application into the friend list; deleting a friend; sending applications,
// which land in the asked rider's application list (once per pair, so a retried request adds
// nothing); the name search over every known rider; and likes of moments, once per rider. Ids
// may come as JSON numbers or texts. State in the data routes' records and the table
// friend_likes; the data routes must be registered first.
class FriendRoutes {
public:
    static Outcome<Done> Register(StandinServer& server, const std::filesystem::path& folder);
};

} // namespace standin
