#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace standin {

// A server record as the version server keeps it. An endpoint that is not set is filled in
// with this stand-in instance's own when the record is handed out.
struct ServerRecord {
    std::string name;
    std::optional<std::string> udp_addr;
    std::optional<std::uint16_t> udp_port; // never 0: on the wire 0 means "version too old"
    std::optional<std::string> server_api;
    std::optional<std::string> zumiro_api;
    std::optional<std::string> resource_root;
    std::string resource_branch;
    bool product = false;
};

// One application version and the server that serves it; no server means the version is retired.
struct VersionRecord {
    std::string dev; // "Android"
    std::string versionNo;
    std::optional<std::string> server;
};

// This instance's own endpoints, the defaults of every record's unset ones.
struct ServerEndpoints {
    std::string roomHost = "127.0.0.1";
    std::uint16_t roomPort = 0; // 0 until a room service runs
    std::string gameApi;
    std::string accountApi;
    std::string resourceRoot;
};

} // namespace standin
