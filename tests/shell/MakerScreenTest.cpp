#include "shell/MakerScreenTest.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "base/Branch.h"
#include "base/HomeTask.h"
#include "base/MessageManager.h"
#include "base/RestartNotice.h"
#include "platform/android/Manifest.h"
#include "platform/net/WebTransfers.h"
#include "platform/ui/ScriptRegistry.h"
#include "server/AccountManager.h"
#include "server/DataHandler.h"
#include "server/ZumiroSDK.h"
#include "standin/MakerAccountRoutes.h"
#include "transport/HttpUtility.h"

namespace {

// Called from the constructor's initialiser list, so the resources folder must be constructed
// before the server.
Standin::Options Servers(bool isColdStart, const std::filesystem::path& resources) {
    Standin::Options options{.configRoutes = Standin::ShippedFixtures("config"),
                             .dataRoutes = Standin::ShippedFixtures("data"),
                             .loginRoutes = Standin::ShippedFixtures("login"),
                             .makerRoutes = Standin::ShippedFixtures("maker")};
    // A cold start also loads its configuration and bundles from the server, so it needs the full
    // fixtures and a resource folder.
    if (isColdStart) {
        options.fixturesDir = Standin::ShippedFixtures();
        options.resourcesDir = resources;
        options.roomPort = 9;
    }
    return options;
}

} // namespace

// Probe loads the maker test assets as well, so RoleUI carries a RoleSetupProbe that notes what it
// was given. Shipped leaves them out and gets the real role wizard. Any other choice loads no
// extra assets.
MakerScreenTest::MakerScreenTest(Start start, RoleScreen role)
    : ScreenTest(role == RoleScreen::Probe
                     ? std::vector<std::filesystem::path>{LOGIN_TEST_ASSETS_DIR, MAKER_TEST_ASSETS_DIR}
                 : role == RoleScreen::Shipped ? std::vector<std::filesystem::path>{LOGIN_TEST_ASSETS_DIR}
                                               : std::vector<std::filesystem::path>{}),
      server(Servers(start == Start::ColdStart, resources.Path())) {
    Branch::Select(Branch::ZUMIRO);
    ScriptRegistry::Register<RoleSetupProbe>("RoleSetupProbe");
    // Loaded before the Android side and the services exist, so they find these values from the
    // start. A later SetManifest replaces the whole file, so keys it does not repeat are gone.
    SetManifest(std::string(R"({"zumiro_test_phone": ")") + TEST_PHONE + R"(", "zumiro_test_captcha": ")" + TEST_CODE +
                R"(", "zumiro_app_key": "QUJDRA==", "agreement_host": "agree.example.cn"})");
    android = std::make_unique<sim::SimulatedAndroid>();
    // From here on, a cold start does the work itself when the test adds Main.
    if (start == Start::ColdStart)
        return;
    HttpUtility::Initialize().Select(server->GameApiUrl(), server->AccountApiUrl());
    MessageManager::Initialize();
    HomeTask::Initialize();
    AccountManager::Initialize();
    DataHandler::Initialize();
    ZumiroSDK::Initialize().InitLogin(server->AccountApiUrl() + "/");
}

MakerScreenTest::~MakerScreenTest() {
    RestartNotice().Raise();
    Step();
    android.reset();
    // Manifest and branch outlive the fixture; left as they are, the next test in the process
    // would run with this edition's values.
    android::Manifest::Clear();
    Branch::Select(Branch::Built());
}

bool MakerScreenTest::PumpUntil(const std::function<bool()>& predicate, std::chrono::duration<double> timeout) {
    // The timeout is in engine time and is rounded up to whole frames. With a frame of 0.02 s, for
    // example, 1 s gives 50 frames, which take at least 0.5 s of real time at 10 ms each.
    const int frames = static_cast<int>(std::ceil(timeout.count() / FRAME_SECONDS));
    // Each frame takes at least this much real time, as in a run that keeps pace: the requests'
    // real-time bounds and the gaps between their attempts then pass within a bounded number of
    // frames however loaded the machine is, and never before the stand-in could answer.
    constexpr std::chrono::milliseconds FRAME_REAL_TIME{10};
    for (int i = 0; i < frames; ++i) {
        if (predicate())
            return true;
        const auto frameEnds = std::chrono::steady_clock::now() + FRAME_REAL_TIME;
        WebTransfers::Instance().WaitForActivity(FRAME_REAL_TIME);
        // The wait above may return early when a transfer moves; sleeping out the rest keeps a
        // busy frame as long as an idle one.
        std::this_thread::sleep_until(frameEnds);
        Step();
    }
    // The last frame may have made the condition true after its check in the loop.
    return predicate();
}

// Runs before the fixture's destructor, so the connections are closed while the server is still
// there.
void MakerScreenTest::TearDown() { WebTransfers::Instance().CloseIdleConnections(); }

void MakerScreenTest::SetManifest(const std::string& json) {
    manifest.Write("manifest.json", json);
    // A failed ASSERT leaves only this function; the caller goes on with the failure recorded.
    ASSERT_TRUE(android::Manifest::Load(manifest / "manifest.json"));
}

// Creates an account with a role in four blocking requests, each using the previous answer: ask
// for a code, trade it for an authorization, trade that for a token, add the role with the token.
// Checks use EXPECT because ASSERT needs a function that returns void.
std::int64_t MakerScreenTest::GiveRole(const std::string& phone) {
    httplib::Client client = server.Client();
    const std::string account = standin::StandinServer::AccountPath("/games/" + phone);
    httplib::Result sent = client.Post(account, "", "application/json");
    EXPECT_TRUE(sent);
    const std::optional<std::string> code = standin::MakerAccountRoutes::CodeSentTo(server->Data(), phone);
    EXPECT_TRUE(code);
    httplib::Result checked = client.Patch(
        account, nlohmann::json{{"captcha", code.value_or("")}, {"from", "bicycle"}}.dump(), "application/json");
    EXPECT_TRUE(checked);
    // A failed request has no response to read, so empty text is parsed in its place.
    const nlohmann::json credential = ParseJson(checked ? checked->body : "");
    const std::string authorization = credential.value("data", nlohmann::json::object()).value("authorization", "");
    httplib::Result login =
        client.Post(standin::StandinServer::GamePath("/role/login"), {{"Authorization", authorization}},
                    R"({"deviceNum": "earlier"})", "application/json");
    EXPECT_TRUE(login);
    const std::string token =
        ParseJson(login ? login->body : "").value("data", nlohmann::json::object()).value("token", "");
    httplib::Result added =
        client.Post(standin::StandinServer::GamePath("/role/add"), {{"Authorization", token}},
                    R"({"regionCity": 1, "weight": "70", "height": "175", "sex": "男"})", "application/json");
    EXPECT_TRUE(added);
    // Gives -1 when the reply holds no user id, so a caller can test for a value above 0.
    return ParseJson(added ? added->body : "").value("data", nlohmann::json::object()).value("userId", -1);
}

std::vector<standin::RecordedRequest> MakerScreenTest::AccountRequests(const std::string& apiPath) const {
    return server->Requests().ForPath(standin::StandinServer::AccountPath(apiPath));
}

std::vector<standin::RecordedRequest> MakerScreenTest::GameRequests(const std::string& apiPath) const {
    return server->Requests().ForPath(standin::StandinServer::GamePath(apiPath));
}

bool MakerScreenTest::TracedContaining(const std::string& text) const {
    // Searches all the lines held, not just the newest, so a match may come from an earlier step
    // of the test.
    return std::any_of(TraceLines().begin(), TraceLines().end(),
                       [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

void MakerScreenTest::AskAndTypeCode(const std::string& phone) {
    ASSERT_TRUE(Type("RegisterUI", "panel/phoneInput", phone));
    ASSERT_TRUE(Tap("RegisterUI", "panel/sendCode"));
    // The request is answered some frames after the tap. The code must exist before the line below
    // dereferences it.
    ASSERT_TRUE(StepUntil([&] { return standin::MakerAccountRoutes::CodeSentTo(server->Data(), phone).has_value(); },
                          std::chrono::seconds(10)));
    ASSERT_TRUE(Type("RegisterUI", "panel/codeInput", *standin::MakerAccountRoutes::CodeSentTo(server->Data(), phone)));
}

// Expects the phone and code to be typed already. It returns right after the last tap, so the
// caller has to wait for the result of the sign-in itself.
void MakerScreenTest::SignInAndAgree() {
    ASSERT_TRUE(Tap("RegisterUI", "panel/login"));
    ASSERT_TRUE(StepUntil([&] { return Screen("AgreeUI") != nullptr; }, std::chrono::seconds(5)));
    Step();
    // The agreement is ticked before the login button of the same screen is tapped.
    ASSERT_TRUE(Tap("AgreeUI", "panel/agree"));
    ASSERT_TRUE(Tap("AgreeUI", "panel/login"));
}
