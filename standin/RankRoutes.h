#pragma once

#include <cstdint>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "standin/Outcome.h"

namespace standin {

class StandinServer;

// The leaderboards of the game API. "/rank" answers one page of a board by "monthOrTotal"
// (1 this month, 2 all time, 3 cities, whose kind is always 1) and "rankType" (1 calories,
// 2 riding time, 3 distance); "/game/winRank" answers the champion ranking of a map ("mapId")
// and period ("rankType" 1 today, 2 overall) with the caller's own place and time. Both boards
// live in SQLite, seeded once from the folder's "boards.json"; sessions are the data routes'.
class RankRoutes {
public:
    static Outcome<Done> Register(StandinServer& server, const std::filesystem::path& folder);
    // Replaces a board's rows (each as the reply carries it), in place order.
    static Outcome<Done> StoreBoard(StandinServer& server, std::int32_t monthOrTotal, std::int32_t rankType,
                                    const nlohmann::ordered_json& rows);
    // Replaces the champion ranking of a map and period (the whole reply: rank, costTime, rankList).
    static Outcome<Done> StoreChampion(StandinServer& server, std::int32_t rankType, std::int64_t mapId,
                                       const nlohmann::ordered_json& ranking);
};

} // namespace standin
