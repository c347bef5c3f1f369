#pragma once

#include <functional>
#include <memory>
#include <string>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "standin/ManualClock.h"
#include "standin/StandinServer.h"
#include "standin/VersionService.h"
#include "support/TempDir.h"

// A stand-in server in this process on a free loopback port, with the shipped fixtures, a
// fresh resources folder and a manual clock; plus a real HTTP client aimed at it.
class StandinHarness {
public:
    static constexpr std::uint16_t ROOM_PORT = 9100;

    // `adjust` may change the options before the start; the start must succeed.
    explicit StandinHarness(const std::function<void(standin::StandinServer::Options&)>& adjust = {});

    standin::StandinServer& Server() { return *server; }
    standin::ManualClock& Clock() { return clock; }
    const TempDir& Resources() const { return resources; }
    httplib::Client Client() const;

    // POSTs the version check exactly as the application sends it.
    httplib::Result PostVersionCheck(const std::string& versionNo) const;

    standin::StandinServer::Options Options() const;

private:
    TempDir resources;
    standin::ManualClock clock;
    std::unique_ptr<standin::StandinServer> server;
};

// The body as JSON; fails the test and yields null when it is none.
nlohmann::json ParseJson(const std::string& body);
