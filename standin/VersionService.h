#pragma once

#include <mutex>

#include "standin/ApiRouter.h"
#include "standin/Envelopes.h"
#include "standin/VersionRecords.h"

namespace standin {

class VersionStore;

// The version server: POST "/appVersion/getServer" with {"versionNo", "dev"} answers the
// server record of that version in the MotionData envelope. A retired or unknown version gets
// a record whose udp_port is 0, which tells the application that it is too old. Owned by
// StandinServer.
class VersionService {
public:
    static constexpr const char* PATH = "/appVersion/getServer";

    explicit VersionService(VersionStore& store);

    void Register(ApiRouter<MotionData>& router);
    // Both thread-safe: the room service sets its endpoint once it runs.
    void SetOwnEndpoints(ServerEndpoints endpoints);
    void SetRoomEndpoint(std::string host, std::uint16_t port);

    MotionData GetServer(const ApiRequest& request);

private:
    nlohmann::ordered_json ServerInfo(const ServerRecord& record) const;

    VersionStore& versions;
    mutable std::mutex endpointsMutex;
    ServerEndpoints own; // guarded by endpointsMutex
};

} // namespace standin
