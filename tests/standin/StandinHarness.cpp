/*
 * Starts a server in the test's own process and hands out clients and parsed replies. The
 * constructor takes its settings from Options, lets the caller adjust them and throws if the start
 * fails, so a harness that exists has a running server.
 */
#include "StandinHarness.h"

#include <chrono>

#include <gtest/gtest.h>

StandinHarness::StandinHarness(const std::function<void(standin::StandinServer::Options&)>& adjust) {
    standin::StandinServer::Options options = Options();
    if (adjust)
        adjust(options);
    auto started = standin::StandinServer::Start(options);
    if (!started)
        throw std::runtime_error("standin did not start: " + started.Error());
    server = std::move(*started);
}

standin::StandinServer::Options StandinHarness::Options() const {
    standin::StandinServer::Options options;
    options.fixturesDir = STANDIN_FIXTURES_DIR;
    options.resourcesDir = resources.Path();
    // The server keeps no clock of its own here but gets a pointer to the member, which is
    // declared before the server and so is destroyed after it.
    options.clock = &clock;
    options.roomPort = ROOM_PORT;
    return options;
}

httplib::Client StandinHarness::Client() const {
    httplib::Client client("127.0.0.1", server->Port());
    // Bounds only a broken test; every expected reply comes at once.
    client.set_read_timeout(std::chrono::seconds(10));
    return client;
}

httplib::Result StandinHarness::PostVersionCheck(const std::string& versionNo) const {
    const httplib::Headers headers = {{"ver", "3.2.2"},
                                      {"x-ver", "3.2.2"},
                                      {"device", "Standin Phone, Linux"},
                                      {"qudao", "2"},
                                      {"x-channel", "bicycle"}};
    const std::string body = "{\"versionNo\":\"" + versionNo + "\", \"dev\":\"Android\"}";
    return Client().Post(standin::VersionService::PATH, headers, body, "application/json");
}

nlohmann::json ParseJson(const std::string& body) {
    // The false turns off exceptions: bad input comes back as a discarded value, which is reported
    // as a test failure and replaced by null.
    nlohmann::json parsed = nlohmann::json::parse(body, nullptr, false);
    EXPECT_FALSE(parsed.is_discarded()) << "not JSON: " << body;
    return parsed.is_discarded() ? nlohmann::json() : parsed;
}
