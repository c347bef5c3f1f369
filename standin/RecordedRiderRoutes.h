#pragma once

#include <filesystem>

#include "standin/Outcome.h"

namespace standin {

class StandinServer;

// The recorded riders of a route ("/datas/getShowData") from "recorded.json" and the other JSON
// lists of its fixtures folder (standin/fixtures/rides by default). The caller's role comes from its token.
class RecordedRiderRoutes {
public:
    static Outcome<Done> Register(StandinServer& server, const std::filesystem::path& folder);
};

} // namespace standin
