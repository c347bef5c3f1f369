#include "shell/LoginTest.h"

#include <stdexcept>

#include "base/HomeTask.h"
#include "base/MessageManager.h"
#include "base/RestartNotice.h"
#include "platform/store/DataFolder.h"
#include "platform/store/Settings.h"
#include "server/AccountManager.h"
#include "server/DataHandler.h"
#include "standin/ConfigRoutes.h"
#include "standin/DataRoutes.h"
#include "standin/Envelopes.h"
#include "standin/LoginRoutes.h"

namespace {

void Require(const standin::Outcome<standin::Done>& outcome) {
    if (!outcome)
        throw std::runtime_error(outcome.Error());
}

} // namespace

std::filesystem::path LoginTest::DefaultLoginFixtures() {
    return std::filesystem::path(STANDIN_FIXTURES_DIR) / "login";
}

LoginTest::LoginTest(std::filesystem::path loginFixtures) {
    DataFolder::Set(data.Path());
    Settings::Reload();
    android = std::make_unique<sim::SimulatedAndroid>();

    standin::StandinServer::Options options;
    options.clock = &serverClock;
    auto started = standin::StandinServer::Start(options);
    if (!started)
        throw std::runtime_error("standin did not start: " + started.Error());
    server = std::move(*started);
    const std::filesystem::path fixtures = STANDIN_FIXTURES_DIR;
    Require(standin::ConfigRoutes::Register(*server, fixtures / "config"));
    Require(standin::DataRoutes::Register(*server, fixtures / "data"));
    standin::StandinServer* servers = server.get();
    Require(standin::LoginRoutes::Register(*server, loginFixtures,
                                           [servers](const std::string& token, std::int64_t roleId) {
                                               (void)standin::DataRoutes::AddSession(*servers, token, roleId);
                                           }));

    http = &HttpUtility::Initialize();
    http->Select(server->GameApiUrl(), server->AccountApiUrl());
    MessageManager::Initialize();
    HomeTask::Initialize();
    AccountManager::Initialize();
    DataHandler::Initialize();
}

LoginTest::~LoginTest() {
    RestartNotice().Raise();
    Step();
    android.reset();
    Settings::Reload();
}

void LoginTest::ResetAndroid(sim::SimWorld world) {
    android.reset();
    sim::RiderScript script;
    script.world = std::move(world);
    android = std::make_unique<sim::SimulatedAndroid>(std::move(script));
}

void LoginTest::Record(Login& login) {
    loginEvents.Add(login.onFinish.Subscribe([this] {
        ++finished;
        finishedAt = Now();
    }));
    loginEvents.Add(login.onFail.Subscribe([this](const std::string& message) { failures.push_back(message); }));
}

std::vector<standin::RecordedRequest> LoginTest::GameRequests(const std::string& apiPath) const {
    return server->Requests().ForPath(standin::StandinServer::GamePath(apiPath));
}

std::vector<standin::RecordedRequest> LoginTest::AccountRequests(const std::string& apiPath) const {
    return server->Requests().ForPath(standin::StandinServer::AccountPath(apiPath));
}

void LoginTest::ServeGame(const std::string& method, const std::string& path, bool isSuccess, std::int64_t code,
                          const std::string& message, nlohmann::ordered_json payload) {
    server->GameApi().Add(method, path, [=](const standin::ApiRequest&) {
        standin::MotionData reply = standin::MotionData::Ok(payload);
        reply.success = isSuccess;
        reply.code = code;
        reply.message = message;
        return reply;
    });
}

std::string LoginTest::IssuedToken(const std::string& partnerId) const {
    return standin::LoginRoutes::TokenOf(server->Data(), partnerId);
}
