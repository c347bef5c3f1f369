#pragma once

#include <filesystem>
#include <memory>

#include "standin/Outcome.h"

namespace standin {

class RiderRecords;
class StandinServer;

// The plan creation of the game API composed as the game server does it: a plan named by a
// course type and a difficulty (two characters each) gets the days of its difficulty, each day
// the rides of its difficulty from the type's courses in turn, dated today. The recipes are the
// fixture file "plans.json" of the course routes' folder; without it the data routes' plain
// creation stays, and so it does for a name of no recipe.
class PlanComposer {
public:
    static Outcome<Done> Register(StandinServer& server, const std::filesystem::path& folder,
                                  std::shared_ptr<RiderRecords> records);
};

} // namespace standin
