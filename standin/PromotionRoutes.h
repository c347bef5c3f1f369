#pragma once

#include <cstdint>
#include <filesystem>

#include "standin/Outcome.h"

namespace standin {

class StandinServer;

// The promotion race's side of the game API. A ride result of game type 3 posted to
// "/datas/courseDataSettlement" is stored by the course routes (once per role and ride end) and
// judged here once per role and ride end too (a retry gets the first answer again): a completed
// race placed within the level's promotion places lifts the role to the next level of the ladder
// ("grades" of the folder's "match.json"), kept only when it ranks higher than the role's best.
// "/game/getQualifyingMap" then answers the role's own level. Results of other game types go to
// the course routes alone, which must be registered first; sessions and the shared grade map are
// the data routes'.
class PromotionRoutes {
public:
    static constexpr std::int32_t GRADE_MODEL = 3;

    static Outcome<Done> Register(StandinServer& server, const std::filesystem::path& configFolder);
    // The best level the role reached in promotion races; none before its first promotion.
    static Outcome<std::int64_t> BestLevel(StandinServer& server, std::int64_t roleId);
};

} // namespace standin
