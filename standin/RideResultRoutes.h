#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include <nlohmann/json.hpp>

#include "standin/Outcome.h"

namespace standin {

class StandinServer;

// The free ride's side of the game API: the ride-result upload "/datas/courseDataSettlement",
// kept in SQLite once per (role, ticks) however often the client retries it, and the recorded
// riders of a route ("/datas/getShowData") from "recorded.json" of its fixtures folder
// (standin/fixtures/rides by default). The caller's role comes from its token.
class RideResultRoutes {
public:
    static Outcome<Done> Register(StandinServer& server, const std::filesystem::path& folder);
    // The stored uploads of a role, oldest first, each the body as the client sent it.
    static Outcome<std::vector<nlohmann::ordered_json>> Uploads(StandinServer& server, std::int64_t roleId);
};

} // namespace standin
