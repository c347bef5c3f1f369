#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "standin/ApiRouter.h"
#include "standin/Envelopes.h"
#include "standin/FaultInjector.h"
#include "standin/Outcome.h"
#include "standin/RequestJournal.h"

namespace httplib {
class Server;
struct Request;
struct Response;
} // namespace httplib

namespace standin {

class Clock;
class Database;
class ResourceFiles;
class SteadyClock;
class VersionService;
class VersionStore;

// The HTTP stand-in servers on one loopback port: the version server ("/appVersion/getServer"),
// the game API (below "/api"), the account API (below "/account") and the resource server (every
// other path, from the resources folder). Tests own one in-process; the standin executable runs
// one until it is told to stop. Requests are served on the HTTP library's own threads.
class StandinServer {
public:
    static constexpr const char* GAME_PREFIX = "/api";
    static constexpr const char* ACCOUNT_PREFIX = "/account";

    struct Options {
        std::string host = "127.0.0.1";
        std::uint16_t httpPort = 0;         // 0: a free port, see Port()
        std::filesystem::path fixturesDir;  // empty: nothing is seeded
        std::filesystem::path resourcesDir; // empty: no file is served
        std::string databasePath = ":memory:";
        const Clock* clock = nullptr; // real time when none; must outlive the server
        std::uint16_t roomPort = 0;   // advertised for records without their own udp_port

        // Connection bounds, in real time: each read of a request and each write of a reply
        // must make progress within its time-out, and a kept-alive connection that sends no
        // further request is closed after keepAliveIdle.
        std::chrono::milliseconds readTimeout{5000};
        std::chrono::milliseconds writeTimeout{5000};
        std::chrono::seconds keepAliveIdle{5};
        std::size_t maxRequestsPerConnection = 1000;
        // Every connection holds a worker while it is open; beyond this many, connections queue.
        std::size_t maxWorkers = 512;
        // A longer request body is refused with 413 and never held in memory.
        std::size_t maxBodyBytes = 8 * 1024 * 1024;
    };

    // Connections the port keeps waiting for a worker's accept: more than the client's parallel
    // transfers, so that a burst of connects never waits for a dropped SYN to be sent again.
    static constexpr int LISTEN_BACKLOG = 1024;

    // Opens the state, seeds it, binds the port and starts serving; a failure says what and where.
    static Outcome<std::unique_ptr<StandinServer>> Start(Options options);
    ~StandinServer(); // stops
    StandinServer(const StandinServer&) = delete;
    StandinServer& operator=(const StandinServer&) = delete;

    // Ends every stall, lets running requests finish and closes the port; called by the destructor.
    void Stop();

    std::uint16_t Port() const { return port; }
    std::string BaseUrl() const;       // "http://127.0.0.1:PORT": the version server
    std::string GameApiUrl() const;    // the `server_api` handed out
    std::string AccountApiUrl() const; // the `zumiro_api` handed out
    std::string ResourceRoot() const;  // the `resource_root` handed out (scheme, host and port)
    // Request paths as faults and the journal key them.
    static std::string GamePath(std::string_view apiPath);
    static std::string AccountPath(std::string_view apiPath);

    // Handler tables; routes may be added at any time. A family of paths is one class with a
    // Register(ApiRouter<...>&) like VersionService, registered in OpenState.
    ApiRouter<MotionData>& GameApi() { return gameApi; }
    ApiRouter<ZumiroData>& AccountApi() { return accountApi; }
    ApiRouter<MotionData>& VersionApi() { return versionApi; }

    FaultInjector& Faults() { return faults; }
    RequestJournal& Requests() { return journal; }
    VersionStore& Versions() { return *versions; }
    Database& Data() { return *database; }
    const standin::Clock& Clock() const { return *clock; }

    // The room endpoint that records without their own udp fields advertise; thread-safe.
    void SetRoomEndpoint(const std::string& host, std::uint16_t roomPort);

    struct Key {}; // only Start constructs
    StandinServer(Key, Options options);

private:
    Outcome<Done> Open();
    Outcome<Done> OpenState(); // database, fixtures, resources
    Outcome<Done> StartHttp();
    void Handle(const httplib::Request& request, httplib::Response& response);
    HttpReply Route(const httplib::Request& request) const;

    Options options;
    std::unique_ptr<SteadyClock> realClock; // set when no clock was injected
    const standin::Clock* clock;
    std::unique_ptr<Database> database;
    std::unique_ptr<VersionStore> versions;
    std::unique_ptr<VersionService> versionService;
    std::unique_ptr<ResourceFiles> resources;
    ApiRouter<MotionData> versionApi;
    ApiRouter<MotionData> gameApi;
    ApiRouter<ZumiroData> accountApi;
    FaultInjector faults;
    RequestJournal journal;
    std::unique_ptr<httplib::Server> http;
    std::thread listener;
    std::atomic<int> listeningSocket{-1}; // set by the library's socket set-up, before bind
    std::uint16_t port = 0;
};

} // namespace standin
