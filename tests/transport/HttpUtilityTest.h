#pragma once

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/net/NetEngineTest.h"
#include "support/EventRecorder.h"
#include "support/Standin.h"
#include "support/TempDir.h"
#include "transport/HttpUtility.h"

// A record as the game API sends one.
struct SampleRecord {
    int id = 0;
    std::string name;
    NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(SampleRecord, id, name)
};

// One completion of a typed request, as the caller saw it.
struct Reply {
    std::int64_t code = 0;
    std::string message;
    SampleRecord data;
    bool success = false;
    double at = 0; // unscaled engine seconds
};

// An HttpUtility on a fresh engine and data folder, talking to an in-process stand-in server on
// a free loopback port whose clock moves only when told (so stalls end when the test says).
class HttpUtilityTest : public NetEngineTest {
protected:
    static constexpr std::chrono::seconds WAIT_BOUND{15}; // virtual seconds; bounds only a broken test

    HttpUtilityTest();
    ~HttpUtilityTest() override;

    HttpUtility& Client() { return *client; }
    standin::StandinServer& Server() { return *server; }
    // Serves the game API path with the envelope around `data`.
    void Serve(const std::string& method, const std::string& path, nlohmann::json data = nullptr);
    // Serves the game API path with this reply text as it stands.
    void ServeText(const std::string& method, const std::string& path, std::string text);
    std::size_t SentTo(const std::string& apiPath) const;

    // A typed callback that records into `replies`.
    HttpUtility::DataCallback<SampleRecord> Recording();

    TempDir data;
    TempDir resources;
    standin::ManualClock serverClock;
    Standin server{
        {.fixturesDir = Standin::ShippedFixtures(), .resourcesDir = resources.Path(), .clock = &serverClock}};
    HttpUtility* client = nullptr;
    std::vector<Reply> replies;
    EventRecorder<std::int64_t, const std::string&> notices{HttpUtility::motionNotify};
};
