#include "shell/LoginTest.h"

#include "base/HomeTask.h"
#include "base/MessageManager.h"
#include "base/RestartNotice.h"
#include "platform/store/DataFolder.h"
#include "platform/store/Settings.h"
#include "server/AccountManager.h"
#include "server/DataHandler.h"
#include "standin/Envelopes.h"
#include "standin/LoginRoutes.h"

std::filesystem::path LoginTest::DefaultLoginFixtures() { return Standin::ShippedFixtures("login"); }

LoginTest::LoginTest(std::filesystem::path loginFixtures)
    : server({.configRoutes = Standin::ShippedFixtures("config"),
              .dataRoutes = Standin::ShippedFixtures("data"),
              .loginRoutes = std::move(loginFixtures)}) {
    // The folder is set before the reload, so the settings are read from this test's own folder.
    DataFolder::Set(data.Path());
    Settings::Reload();
    android = std::make_unique<sim::SimulatedAndroid>();

    http = &HttpUtility::Initialize();
    http->Select(server->GameApiUrl(), server->AccountApiUrl());
    MessageManager::Initialize();
    HomeTask::Initialize();
    AccountManager::Initialize();
    DataHandler::Initialize();
}

LoginTest::~LoginTest() {
    // The notice is raised and one frame run while the simulated Android side still exists; only
    // then is that side destroyed.
    RestartNotice().Raise();
    Step();
    android.reset();
    Settings::Reload();
}

void LoginTest::ResetAndroid(sim::SimWorld world) {
    // The old side is destroyed before the new one is built, so the two never exist together. A
    // reference obtained from Host() earlier is invalid afterwards.
    android.reset();
    sim::RiderScript script;
    script.world = std::move(world);
    android = std::make_unique<sim::SimulatedAndroid>(std::move(script));
}

void LoginTest::Record(Login& login) {
    loginEvents.Add(login.onFinish.Subscribe([this] {
        // Counted rather than flagged, so a second finish would show as 2.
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
    // Captures by value because the handler runs later, when this function's arguments are gone.
    // The reply starts as a success with the payload and then has its envelope overwritten, so
    // even a refusal can carry data.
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
