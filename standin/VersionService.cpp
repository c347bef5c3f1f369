/*
 * Answers one question over HTTP: which server serves a given device kind and version number. A
 * request is parsed and checked, looked up in the store, and turned into a JSON record in which
 * every unset endpoint takes this instance's own value. Those own values may be set from other
 * threads while requests run, so the setters and the code that builds the record share one mutex.
 * Register must run before the path is answered.
 */
#include "standin/VersionService.h"

#include <spdlog/spdlog.h>

#include "standin/VersionStore.h"

namespace standin {

namespace {

// Shared by the record for a version without a server and by the warning in ServerInfo, so both
// agree on what 0 means.
constexpr std::uint16_t TOO_OLD_PORT = 0;

// The record defaults of a server record that names no server.
nlohmann::ordered_json TooOldServerInfo() {
    // The keys and their order match those ServerInfo returns, so the client parses one shape in
    // both cases. Add a new field in both places.
    return {{"name", ""},
            {"udp_addr", "127.0.0.1"},
            {"udp_port", TOO_OLD_PORT},
            {"server_api", "http://0.0.0.0"},
            {"zumiro_api", "https://0.0.0.0"},
            {"resource_root", "http://0.0.0.0"},
            {"resource_branch", ""},
            {"product", false},
            {"selected", false}};
}

} // namespace

VersionService::VersionService(VersionStore& store) : versions(store) {}

// The handler captures this, so the service must outlive the router's last call.
void VersionService::Register(ApiRouter<MotionData>& router) {
    router.Add("POST", PATH, [this](const ApiRequest& request) { return GetServer(request); });
}

// Replaces the whole set, room host and port included. Called after SetRoomEndpoint, it overwrites
// the room endpoint with whatever the argument holds.
void VersionService::SetOwnEndpoints(ServerEndpoints endpoints) {
    std::lock_guard lock(endpointsMutex);
    own = std::move(endpoints);
}

void VersionService::SetRoomEndpoint(std::string host, std::uint16_t port) {
    std::lock_guard lock(endpointsMutex);
    own.roomHost = std::move(host);
    own.roomPort = port;
}

MotionData VersionService::GetServer(const ApiRequest& request) {
    Outcome<nlohmann::json> body = request.Json();
    if (!body || !body->is_object())
        return MotionData::Fail(MotionCode::REQUEST_ERROR, body ? "body is not a JSON object" : body.Error());
    auto versionNo = body->find("versionNo");
    auto dev = body->find("dev");
    if (versionNo == body->end() || !versionNo->is_string() || dev == body->end() || !dev->is_string())
        return MotionData::Fail(MotionCode::REQUEST_ERROR, "versionNo and dev are required texts");

    // Three results are told apart below: a failed query, a query that found no server, and a
    // record.
    Outcome<std::optional<ServerRecord>> record =
        versions.ServerFor(dev->get<std::string>(), versionNo->get<std::string>());
    if (!record)
        return MotionData::Fail(MotionCode::IO_ERROR, record.Error());
    if (!*record)
        return MotionData::Ok(TooOldServerInfo());
    return MotionData::Ok(ServerInfo(**record));
}

nlohmann::ordered_json VersionService::ServerInfo(const ServerRecord& record) const {
    std::lock_guard lock(endpointsMutex);
    // A record with udp_port 7000 keeps 7000; one without it gets own.roomPort, which is 0 until
    // SetRoomEndpoint or SetOwnEndpoints gives another.
    const std::uint16_t port = record.udp_port.value_or(own.roomPort);
    if (port == TOO_OLD_PORT)
        spdlog::warn("standin: server record \"{}\" has no room port and no room service runs; "
                     "its udp_port 0 reads as \"version too old\"",
                     record.name);
    // The client decides `selected` itself from udp_port; the server only carries the field.
    return {{"name", record.name},
            {"udp_addr", record.udp_addr.value_or(own.roomHost)},
            {"udp_port", port},
            {"server_api", record.server_api.value_or(own.gameApi)},
            {"zumiro_api", record.zumiro_api.value_or(own.accountApi)},
            {"resource_root", record.resource_root.value_or(own.resourceRoot)},
            {"resource_branch", record.resource_branch},
            {"product", record.product},
            {"selected", false}};
}

} // namespace standin
