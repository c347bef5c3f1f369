#pragma once

#include <filesystem>

#include "standin/Outcome.h"

namespace standin {

class StandinServer;

// The configuration side of the servers, from the files of one fixtures folder ("config/" of
// standin/fixtures by default): the game API's tables "/config/get/N" and adverts "/ads/getAds",
// the account API's hardware catalogue "/quenlo/hardwares/" (whole, or one entry by a bike's device union
// id as "hardware-units.json" registers it, or by catalogue id), and on
// the resource server the per-model power tables "/ftp/<model>.json" and the pictures the tables
// name "/config-images/<name>". The text "${RESOURCE_ROOT}" in a table is served as the server's
// resource root. Every file is read and checked once, when the routes are added.
class ConfigRoutes {
public:
    static constexpr const char* RESOURCE_ROOT_MARK = "${RESOURCE_ROOT}";

    // A file that is present but no JSON fails with its name; an absent table serves an empty list.
    static Outcome<Done> Register(StandinServer& server, const std::filesystem::path& configFolder);
};

} // namespace standin
