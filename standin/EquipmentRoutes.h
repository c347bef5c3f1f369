#pragma once

#include "standin/Outcome.h"

namespace standin {

class StandinServer;

// The equipment save of the game API as the real server guards it: every item of the suit must
// be one the role owns (its owned list, or the record's default suits, which every rider has);
// anything else is refused and changes nothing. The records are the data routes', which must be
// registered first and store what passes.
class EquipmentRoutes {
public:
    static constexpr const char* NOT_OWNED_MESSAGE = "未拥有该装备";

    static Outcome<Done> Register(StandinServer& server);
};

} // namespace standin
