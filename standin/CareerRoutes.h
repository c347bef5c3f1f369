#pragma once

#include <filesystem>

#include "standin/Outcome.h"

namespace standin {

class StandinServer;

// The career ladder's claims on the game API: a step is claimed by its level, once, and only by
// a role whose level reaches it; the claim marks the step and adds its item to the role's owned
// equipment. Role levels come from "levels.json" of the folder (a list of {roleId, level}; a role
// not listed is level 1) and live in career_levels, claims in career_claims. The data routes must
// be registered first.
class CareerRoutes {
public:
    static Outcome<Done> Register(StandinServer& server, const std::filesystem::path& folder);
};

} // namespace standin
