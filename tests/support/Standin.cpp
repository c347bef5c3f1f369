#include "support/Standin.h"

#include <cassert>
#include <chrono>
#include <stdexcept>

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include "standin/CareerRoutes.h"
#include "standin/ConfigRoutes.h"
#include "standin/CourseRoutes.h"
#include "standin/DataRoutes.h"
#include "standin/Envelopes.h"
#include "standin/EquipmentRoutes.h"
#include "standin/FriendRoutes.h"
#include "standin/LoginRoutes.h"
#include "standin/MakerAccountRoutes.h"
#include "standin/MomentRoutes.h"
#include "standin/PromotionRoutes.h"
#include "standin/RankRoutes.h"
#include "standin/RecordedRiderRoutes.h"
#include "standin/TeamRoomRoutes.h"
#include "standin/VersionService.h"

namespace {

// An exception from a fixture's constructor is how gtest reports a set-up that cannot go on:
// it names the constructor, prints the text and skips the test body.
void Require(const standin::Outcome<standin::Done>& outcome, const char* routes) {
    if (!outcome)
        throw std::runtime_error(std::string("the stand-in's ") + routes + " routes did not load: " + outcome.Error());
}

} // namespace

std::filesystem::path Standin::ShippedFixtures(std::string_view folder) {
    const std::filesystem::path shipped = STANDIN_FIXTURES_DIR;
    return folder.empty() ? shipped : shipped / folder;
}

Standin::Standin() : Standin(Options{}) {}

// When a step throws, the destructor does not run; the members are destroyed in reverse order of
// declaration, so the room service still goes before the server.
Standin::Standin(Options options) {
    standin::StandinServer::Options started;
    started.fixturesDir = options.fixturesDir;
    started.resourcesDir = options.resourcesDir;
    // The servers go on using this clock after the start. ownClock is declared before the server
    // and so outlives it; a clock from the options is the caller's to keep alive.
    started.clock = options.clock ? options.clock : &ownClock;
    started.roomPort = options.roomPort;
    auto running = standin::StandinServer::Start(std::move(started));
    if (!running)
        throw std::runtime_error("the stand-in servers did not start: " + running.Error());
    server = std::move(*running);

    if (!options.configRoutes.empty())
        Require(standin::ConfigRoutes::Register(*server, options.configRoutes), "config");
    if (!options.dataRoutes.empty())
        Require(standin::DataRoutes::Register(*server, options.dataRoutes), "data");
    if (!options.courseRoutes.empty())
        Require(standin::CourseRoutes::Register(*server, options.courseRoutes), "course");
    if (!options.careerRoutes.empty())
        Require(standin::CareerRoutes::Register(*server, options.careerRoutes), "career");
    if (options.equipmentRoutes)
        Require(standin::EquipmentRoutes::Register(*server), "equipment");
    if (!options.friendRoutes.empty())
        Require(standin::FriendRoutes::Register(*server, options.friendRoutes), "friend");
    if (!options.momentRoutes.empty())
        Require(standin::MomentRoutes::Register(*server, options.momentRoutes), "moment");
    if (!options.loginRoutes.empty()) {
        // Stays empty when the data routes are not served; otherwise it passes the login sessions
        // to them, which were registered further up.
        standin::LoginRoutes::SessionListener onSession;
        if (!options.dataRoutes.empty())
            onSession = standin::DataRoutes::SessionHandOver(*server);
        Require(standin::LoginRoutes::Register(*server, options.loginRoutes, std::move(onSession)), "login");
    }
    if (!options.makerRoutes.empty())
        Require(standin::MakerAccountRoutes::Register(*server, options.makerRoutes), "maker");
    if (!options.recordedRiderRoutes.empty())
        Require(standin::RecordedRiderRoutes::Register(*server, options.recordedRiderRoutes), "recorded riders");
    if (!options.promotionRoutes.empty())
        Require(standin::PromotionRoutes::Register(*server, options.promotionRoutes), "promotion");
    if (!options.rankRoutes.empty())
        Require(standin::RankRoutes::Register(*server, options.rankRoutes), "rank");
    if (options.rooms) {
        auto service = standin::RoomService::Start(*server, {});
        if (!service)
            throw std::runtime_error("the stand-in's room service did not start: " + service.Error());
        rooms = std::move(*service);
    }
    // Comes after the room service's start, because Rooms() asserts that the service exists.
    if (!options.teamRoomRoutes.empty())
        Require(standin::TeamRoomRoutes::Register(*server, options.teamRoomRoutes, Rooms()), "team room");
}

Standin::~Standin() {
    // The team-room routes use the room service: no request may still run when it goes.
    server->Stop();
}

void Standin::ServeRole(std::int64_t roleId) const {
    // roleId is captured by value, because the handler stays with the server after this call has
    // returned.
    server->GameApi().Add("GET", "/role", [roleId](const standin::ApiRequest&) {
        return standin::MotionData::Ok({{"userId", roleId}, {"userName", "骑手"}, {"sex", "0"}, {"weight", "72kg"}});
    });
}

standin::RoomService& Standin::Rooms() const {
    assert(rooms && "the room service runs only with Options::rooms");
    return *rooms;
}

standin::ManualClock& Standin::Clock() {
    // Fails where Options::clock named another clock: advancing ownClock would then move nothing
    // that the servers read.
    assert(&server->Clock() == &ownClock && "the servers run on the clock of Options::clock");
    return ownClock;
}

httplib::Client Standin::Client() const {
    // Each call makes a new client, so a setting that a test changes on one does not reach
    // another, nor the one PostVersionCheck uses.
    httplib::Client client("127.0.0.1", server->Port());
    // Bounds only a broken test; every expected reply comes at once.
    client.set_read_timeout(std::chrono::seconds(10));
    return client;
}

httplib::Result Standin::PostVersionCheck(const std::string& versionNo) const {
    const httplib::Headers headers = {{"ver", "3.2.2"},
                                      {"x-ver", "3.2.2"},
                                      {"device", "Standin Phone, Linux"},
                                      {"qudao", "2"},
                                      {"x-channel", "bicycle"}};
    // The version goes into the JSON text without escaping: 3.2.2 gives {"versionNo":"3.2.2",
    // "dev":"Android"}, while a quote or backslash in it would have to come already escaped.
    const std::string body = "{\"versionNo\":\"" + versionNo + "\", \"dev\":\"Android\"}";
    return Client().Post(standin::VersionService::PATH, headers, body, "application/json");
}

nlohmann::json ParseJson(const std::string& body) {
    // With false as the third argument the parser returns a discarded value instead of throwing.
    // The test then fails and the caller gets null; a body of "null" yields null as well, but
    // without a failure.
    nlohmann::json parsed = nlohmann::json::parse(body, nullptr, false);
    EXPECT_FALSE(parsed.is_discarded()) << "not JSON: " << body;
    return parsed.is_discarded() ? nlohmann::json() : parsed;
}
