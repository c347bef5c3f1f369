#pragma once

#include <array>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/net/NetEngineTest.h"
#include "server/DataHandler.h"
#include "support/EventRecorder.h"
#include "support/Standin.h"
#include "support/TempDir.h"
#include "transport/HttpUtility.h"

// The data hub with the services it calls, on a fresh engine, data folder and settings, signed
// in as the stand-in's fixture role, against an in-process stand-in server on a free loopback
// port whose clock moves only when told (so stalls last until the server stops).
class DataHubTest : public NetEngineTest {
protected:
    static constexpr std::int64_t ROLE_ID = 10001;
    static constexpr const char* TOKEN = "standin-game-token-10001";
    static constexpr std::chrono::seconds WAIT_BOUND{60}; // virtual seconds; bounds only a broken test
    // The game API paths of the initial load, in request order.
    static const std::array<std::string, DataHandler::LOAD_REQUESTS> LOAD_PATHS;
    // The game API paths of one refresh, in request order.
    static const std::array<std::string, 8> REFRESH_PATHS;

    DataHubTest();
    ~DataHubTest() override;

    DataHandler& Hub() { return *hub; }
    standin::StandinServer& Server() { return *server; }
    // Signs in as that role: the hub's requests carry its token from now on.
    void SignIn(std::int64_t roleId, const std::string& token);

    // Starts a load that records its reports.
    void Load();
    bool PumpUntilReported() {
        return PumpUntil([this] { return Reports() > 0; }, WAIT_BOUND);
    }
    int Reports() const { return loaded + static_cast<int>(loadErrors.size()); }

    // Replaces a game API path's handler: the envelope around data, or a failed envelope.
    void Serve(const std::string& method, const std::string& path, nlohmann::ordered_json data);
    void ServeFailure(const std::string& method, const std::string& path);
    std::size_t SentTo(const std::string& apiPath) const;
    // Runs one operation to its answer: start gets a done() to call from its callback.
    template<typename Start> void Answered(Start start) {
        bool isDone = false;
        start([&isDone] { isDone = true; });
        ASSERT_TRUE(PumpUntil([&] { return isDone; }, WAIT_BOUND));
    }
    // The last JSON body sent to a game API path, without the random "r" the client adds.
    nlohmann::ordered_json LastBody(const std::string& apiPath) const;
    static std::string GamePath(const std::string& apiPath) { return standin::StandinServer::GamePath(apiPath); }

    TempDir data;
    Standin server{{.dataRoutes = Standin::ShippedFixtures("data"),
                    .courseRoutes = Standin::ShippedFixtures("data"),
                    .careerRoutes = Standin::ShippedFixtures("career"),
                    .friendRoutes = Standin::ShippedFixtures("data")}};
    HttpUtility* http = nullptr;
    DataHandler* hub = nullptr;
    int loaded = 0;
    std::vector<std::string> loadErrors;
    EventRecorder<std::int64_t, const std::string&> notices{HttpUtility::motionNotify};
};
