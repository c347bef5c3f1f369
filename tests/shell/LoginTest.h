#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/GameObject.h"
#include "platform/net/NetEngineTest.h"
#include "shell/Login.h"
#include "sim/SimulatedAndroid.h"
#include "standin/RequestJournal.h"
#include "support/EventRecorder.h"
#include "support/Standin.h"
#include "support/TempDir.h"
#include "transport/HttpUtility.h"

// A sign-in as start-up runs it: a fresh engine, data folder and settings; the simulated Android
// side with the partner host app; the stand-in servers on a free loopback port with the login,
// rider-data and configuration routes (their clock moves only when told, so a stall lasts until
// the server stops); and the services the chain calls. The strategy goes on an object "Main",
// as the start-up driver adds it, and its two events are recorded.
class LoginTest : public NetEngineTest {
protected:
    static constexpr std::chrono::seconds WAIT_BOUND{90}; // virtual seconds; bounds only a broken test
    static constexpr const char* PARTNER_ID = "10001";    // the host's account with a role
    static constexpr const char* PARTNER_WITHOUT_ROLE = "10002";
    static constexpr const char* PARTNER_REFUSED = "10003";
    static constexpr std::int64_t ROLE_ID = 10001;

    // Login fixtures from that folder (its "accounts.json"); the shipped ones by default.
    explicit LoginTest(std::filesystem::path loginFixtures = DefaultLoginFixtures());
    ~LoginTest() override;

    static std::filesystem::path DefaultLoginFixtures();

    // A new simulated Android side with this world (the host's settings, the sensors).
    void ResetAndroid(sim::SimWorld world);
    sim::HostSettings& Host() { return android->World().host; }

    // Adds the strategy to a new "Main" object and records its events; it starts next frame.
    template<typename T, typename... Args> T& AddLogin(Args&&... args) {
        T& login = GameObject::Create("Main").AddComponent<T>(std::forward<Args>(args)...);
        Record(login);
        return login;
    }
    void Record(Login& login);
    bool PumpUntilEnded() {
        return PumpUntil([this] { return IsEnded(); }, WAIT_BOUND);
    }
    bool IsEnded() const { return finished > 0 || !failures.empty(); }

    std::vector<standin::RecordedRequest> GameRequests(const std::string& apiPath) const;
    std::vector<standin::RecordedRequest> AccountRequests(const std::string& apiPath) const;
    // Replaces a game API path's handler with an envelope of the test's choice.
    void ServeGame(const std::string& method, const std::string& path, bool isSuccess, std::int64_t code,
                   const std::string& message, nlohmann::ordered_json data);
    std::string IssuedToken(const std::string& partnerId) const;

    TempDir data;
    Standin server; // with the config, data and login routes: see the constructor
    std::unique_ptr<sim::SimulatedAndroid> android;
    HttpUtility* http = nullptr;
    int finished = 0;
    double finishedAt = 0; // unscaled engine seconds
    std::vector<std::string> failures;
    EventRecorder<std::int64_t, const std::string&> notices{HttpUtility::motionNotify};

private:
    SubscriptionSet loginEvents;
};
