#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

// The server record that every endpoint of a run comes from, chosen once per start: the payload
// of the version check's reply and the element of the debug server list. JSON keys are the field
// names. The start-up driver knows it as Main::ServerInfo.
struct ServerInfo {
    // Values of udp_port on a record that is not selected.
    static constexpr std::uint16_t PORT_VERSION_TOO_OLD = 0;
    static constexpr std::uint16_t PORT_UNREACHABLE = 65535;

    std::string name;
    std::string udp_addr = "127.0.0.1";
    std::uint16_t udp_port = 0;
    std::string server_api = "http://0.0.0.0";
    std::string zumiro_api = "https://0.0.0.0";
    std::string resource_root = "http://0.0.0.0";
    std::string resource_branch; // carried, never read
    bool product = false;        // carried, never read
    bool selected = false;
};

// Absent or null members keep their defaults; members of the wrong type, or a port outside
// 0..65535, are rejected.
void from_json(const nlohmann::json& json, ServerInfo& record);
void to_json(nlohmann::json& json, const ServerInfo& record);
