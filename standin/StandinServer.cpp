#include "standin/StandinServer.h"

#include <algorithm>
#include <string_view>
#include <cctype>
#include <chrono>

#include <fmt/format.h>
#include <httplib.h>
#include <spdlog/spdlog.h>

#include "standin/ConnectionDropper.h"
#include "standin/Database.h"
#include "standin/FixtureLoader.h"
#include "standin/ReplyWriter.h"
#include "standin/ResourceFiles.h"
#include "standin/SteadyClock.h"
#include "standin/VersionService.h"
#include "standin/VersionStore.h"
#include "standin/WorkerPool.h"

namespace standin {

namespace {

constexpr std::chrono::seconds LOOP_START_BOUND{10};
constexpr std::size_t LONGEST_LOGGED_NUMBER = 6; // longer runs of digits could be a phone or an account

constexpr std::string_view PHONE_SEGMENT = "/games/"; // the account API's paths name the phone here

// A request path as the log shows it: no query (it may carry tokens), bytes outside printable
// ASCII as \xNN, long numbers and the phone segment of the account API as "***".
std::string PathForLog(const std::string& path) {
    if (const std::size_t at = path.find(PHONE_SEGMENT); at != std::string::npos) {
        const std::size_t start = at + PHONE_SEGMENT.size();
        const std::size_t end = std::min(path.find('/', start), path.size());
        return PathForLog(path.substr(0, at)) + std::string(PHONE_SEGMENT) + "***" + PathForLog(path.substr(end));
    }
    std::string shown;
    std::size_t digits = 0;
    const auto endNumber = [&] {
        if (digits > LONGEST_LOGGED_NUMBER)
            shown.replace(shown.size() - digits, digits, "***");
        digits = 0;
    };
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isdigit(byte)) {
            shown += c;
            ++digits;
            continue;
        }
        endNumber();
        if (byte >= 0x20 && byte < 0x7F && c != '\\')
            shown += c;
        else
            shown += fmt::format("\\x{:02X}", byte);
    }
    endNumber();
    return shown;
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::multimap<std::string, std::string> LowerCaseHeaders(const httplib::Headers& headers) {
    std::multimap<std::string, std::string> lower;
    for (const auto& [name, value] : headers)
        lower.emplace(Lower(name), value);
    return lower;
}

// The API path below a prefix ("/api/role" below "/api" is "/role"), or nothing.
std::optional<std::string> Below(const std::string& path, std::string_view prefix) {
    if (path.size() <= prefix.size() || path.compare(0, prefix.size(), prefix) != 0 || path[prefix.size()] != '/')
        return std::nullopt;
    return path.substr(prefix.size());
}

ApiRequest ToApiRequest(const httplib::Request& request, std::string apiPath) {
    ApiRequest api;
    api.method = request.method;
    api.path = std::move(apiPath);
    api.contentType = request.get_header_value("Content-Type");
    api.token = request.get_header_value("Authorization");
    api.body = request.body;
    api.headers = LowerCaseHeaders(request.headers);
    api.fields.insert(request.params.begin(), request.params.end());
    return api;
}

RecordedRequest ToRecord(const httplib::Request& request) {
    return {request.method,
            request.path,
            {request.params.begin(), request.params.end()},
            LowerCaseHeaders(request.headers),
            request.body};
}

} // namespace

Outcome<std::unique_ptr<StandinServer>> StandinServer::Start(Options options) {
    auto server = std::make_unique<StandinServer>(Key{}, std::move(options));
    if (Outcome<Done> opened = server->Open(); !opened)
        return Outcome<std::unique_ptr<StandinServer>>::Failure(opened.Error());
    return server;
}

StandinServer::StandinServer(Key, Options startOptions)
    : options(std::move(startOptions)), realClock(options.clock ? nullptr : std::make_unique<SteadyClock>()),
      clock(options.clock ? options.clock : realClock.get()), faults(*clock) {}

StandinServer::~StandinServer() { Stop(); }

Outcome<Done> StandinServer::Open() {
    if (Outcome<Done> state = OpenState(); !state)
        return state;
    return StartHttp();
}

Outcome<Done> StandinServer::OpenState() {
    Outcome<std::unique_ptr<Database>> opened = Database::Open(options.databasePath);
    if (!opened)
        return Outcome<Done>::Failure(opened.Error());
    database = std::move(*opened);
    versions = std::make_unique<VersionStore>(*database);
    if (Outcome<Done> schema = versions->CreateSchema(); !schema)
        return schema;
    if (!options.fixturesDir.empty()) {
        const FixtureLoader fixtures(options.fixturesDir);
        Outcome<Done> seeded = database->Transaction([&] { return fixtures.SeedVersions(*versions); });
        if (!seeded)
            return seeded;
    }
    Outcome<std::unique_ptr<ResourceFiles>> files = ResourceFiles::Open(options.resourcesDir);
    if (!files)
        return Outcome<Done>::Failure(files.Error());
    resources = std::move(*files);

    versionService = std::make_unique<VersionService>(*versions);
    versionService->Register(versionApi);
    return Done{};
}

Outcome<Done> StandinServer::StartHttp() {
    http = std::make_unique<httplib::Server>();
    // Connections stay open for further requests; the workers grow with the connections, so a
    // connection idling in keep-alive never holds up a new one.
    http->set_keep_alive_max_count(options.maxRequestsPerConnection);
    http->set_keep_alive_timeout(options.keepAliveIdle.count());
    http->set_read_timeout(options.readTimeout);
    http->set_write_timeout(options.writeTimeout);
    http->set_payload_max_length(options.maxBodyBytes);
    // A kept-alive connection writes head and body apart; Nagle's wait for the client's delayed
    // acknowledgement would add 40 ms to each reply.
    http->set_tcp_nodelay(true);
    // The library deletes the queue it is handed when its loop ends.
    const std::size_t maxWorkers = options.maxWorkers;
    http->new_task_queue = [maxWorkers] { return new WorkerPool(maxWorkers); };
    // The library's default also shares the port (SO_REUSEPORT), which would let a second
    // instance bind it; only a quick rebind after a stop is wanted.
    http->set_socket_options([this](socket_t socket) {
        const int yes = 1;
        setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        listeningSocket = socket;
    });
    const auto handler = [this](const httplib::Request& request, httplib::Response& response) {
        Handle(request, response);
    };
    // HEAD is answered by the GET handler, without the content.
    http->Get(".*", handler);
    http->Post(".*", handler);
    http->Put(".*", handler);
    http->Patch(".*", handler);
    http->Delete(".*", handler);
    http->set_logger([](const httplib::Request& request, const httplib::Response& response) {
        // Method, path and status only: headers, queries and bodies carry tokens and phone numbers.
        spdlog::info("standin: {} {} -> {}", PathForLog(request.method), PathForLog(request.path), response.status);
    });

    const int bound = options.httpPort == 0
                          ? http->bind_to_any_port(options.host)
                          : (http->bind_to_port(options.host, options.httpPort) ? options.httpPort : -1);
    if (bound <= 0)
        return Outcome<Done>::Failure("cannot bind http " + options.host + ":" + std::to_string(options.httpPort));
    port = static_cast<std::uint16_t>(bound);
    // The library listens with a backlog of 5; listening again only sets the longer one.
    if (::listen(listeningSocket, LISTEN_BACKLOG) != 0)
        return Outcome<Done>::Failure("cannot listen on http " + options.host + ":" + std::to_string(port));

    versionService->SetOwnEndpoints({options.host, options.roomPort, GameApiUrl(), AccountApiUrl(), ResourceRoot()});
    listener = std::thread([this] { http->listen_after_bind(); });
    // The library ignores a stop that comes before its loop runs, so Start returns only once it does.
    const auto giveUp = std::chrono::steady_clock::now() + LOOP_START_BOUND;
    while (!http->is_running()) {
        if (std::chrono::steady_clock::now() > giveUp)
            return Outcome<Done>::Failure("the http loop did not start");
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    spdlog::debug("standin: http {}", BaseUrl());
    return Done{};
}

void StandinServer::Stop() {
    faults.ReleaseAll();
    if (http)
        http->stop();
    if (listener.joinable())
        listener.join();
}

std::string StandinServer::BaseUrl() const { return "http://" + options.host + ":" + std::to_string(port); }

std::string StandinServer::GameApiUrl() const { return BaseUrl() + GAME_PREFIX; }

std::string StandinServer::AccountApiUrl() const { return BaseUrl() + ACCOUNT_PREFIX; }

std::string StandinServer::ResourceRoot() const { return BaseUrl(); }

std::string StandinServer::GamePath(std::string_view apiPath) {
    return std::string(GAME_PREFIX) + std::string(apiPath);
}

std::string StandinServer::AccountPath(std::string_view apiPath) {
    return std::string(ACCOUNT_PREFIX) + std::string(apiPath);
}

void StandinServer::SetRoomEndpoint(const std::string& host, std::uint16_t roomPort) {
    versionService->SetRoomEndpoint(host, roomPort);
}

void StandinServer::Handle(const httplib::Request& request, httplib::Response& response) {
    journal.Record(ToRecord(request));
    const std::optional<Fault> fault = faults.Take(request.path);
    if (fault && fault->kind == FaultKind::Stall)
        faults.Hold(fault->stall);
    if (fault && fault->kind == FaultKind::Drop) {
        if (!ConnectionDropper::Drop(request.local_port, request.remote_port))
            spdlog::warn("standin: found no connection to drop for {}", request.path);
        response.status = 500; // never reaches the client
        return;
    }
    if (fault && fault->kind == FaultKind::Status) {
        ReplyWriter::Write(HttpReply::Text(fault->status, "injected fault"), response);
        return;
    }

    const HttpReply reply = Route(request);
    if (fault && fault->kind == FaultKind::Truncate)
        ReplyWriter::WriteTruncated(reply, response);
    else if (fault && fault->kind == FaultKind::Silence)
        ReplyWriter::WriteTruncated(reply, response, [this, stall = fault->stall] { faults.Hold(stall); });
    else if (fault && fault->kind == FaultKind::Garbage)
        ReplyWriter::WriteGarbage(reply, response);
    else
        ReplyWriter::Write(reply, response);
}

HttpReply StandinServer::Route(const httplib::Request& request) const {
    if (std::optional<std::string> apiPath = Below(request.path, GAME_PREFIX))
        return gameApi.Serve(ToApiRequest(request, std::move(*apiPath)));
    if (std::optional<std::string> apiPath = Below(request.path, ACCOUNT_PREFIX))
        return accountApi.Serve(ToApiRequest(request, std::move(*apiPath)));
    if (versionApi.Has(request.path))
        return versionApi.Serve(ToApiRequest(request, request.path));
    if (request.method == "GET" || request.method == "HEAD")
        return resources->Lookup(request.path);
    return HttpReply::Text(404, "not found");
}

} // namespace standin
