#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "server/IRoleSetup.h"
#include "sim/SimulatedAndroid.h"
#include "standin/RequestJournal.h"
#include "support/ScreenTest.h"
#include "support/Standin.h"
#include "support/TempDir.h"
#include "ui/UIView.h"

// The role-creation screen of these tests: it keeps what the sign-in handed it.
class RoleSetupProbe final : public UIView, public IRoleSetup {
public:
    void SetInfo(const AuthData& credential, const std::string& uuid, const std::string& token,
                 const std::string& phone) override {
        given = {credential.authorization, uuid, token, phone};
    }
    std::vector<std::string> given; // credential, uuid, token, phone
};

// The maker edition's screens as a rider meets them: the edition chosen at run time, the build's
// manifest entries (test number and code), the stand-in servers with the login, phone, rider-data
// and configuration routes, the simulated Android side with the maker's login library, and the
// services the screens call. The account-selection and role screens are stand-in templates.
class MakerScreenTest : public ScreenTest {
protected:
    static constexpr const char* TEST_PHONE = "4321"; // as standin/fixtures/maker/phones.json
    static constexpr const char* TEST_CODE = "2468";
    static constexpr const char* PHONE = "13912345678";

    enum class Start { Screens, ColdStart };
    // Probe: the role-creation screen is RoleSetupProbe; Shipped: the role wizard of assets/;
    // AllShipped: every screen from assets/, the account chooser too.
    enum class RoleScreen { Probe, Shipped, AllShipped };

    // Screens: the test makes the services the screens call, as start-up would have. ColdStart:
    // start-up makes them; the servers also answer the version check and serve the bundles.
    explicit MakerScreenTest(Start start = Start::Screens, RoleScreen role = RoleScreen::Probe);
    ~MakerScreenTest() override;
    // Kept-alive connections would hold the stopping servers for seconds.
    void TearDown() override;

    // The manifest entries of the build, as a JSON object text.
    void SetManifest(const std::string& json);
    // Gives the phone's game account a role, as an earlier visit would have.
    std::int64_t GiveRole(const std::string& phone);
    std::vector<standin::RecordedRequest> AccountRequests(const std::string& apiPath) const;
    std::vector<standin::RecordedRequest> GameRequests(const std::string& apiPath) const;
    bool TracedContaining(const std::string& text) const;
    // Steps frames paced to real time (each waits for socket activity), so that a loaded
    // machine's slow replies cost few frames of virtual time. The requests' own bounds and retry
    // gaps count real time, as in a run.
    bool PumpUntil(const std::function<bool()>& predicate, std::chrono::duration<double> timeout);
    // Types the number, asks for the code and types the code the phone received.
    void AskAndTypeCode(const std::string& phone);
    // Taps the sign-in, ticks the agreement and confirms.
    void SignInAndAgree();

    TempDir resources; // the resource server's files on a cold start
    Standin server;
    TempDir manifest;
    std::unique_ptr<sim::SimulatedAndroid> android;
};
