#include "server/DataHubTest.h"

#include <gtest/gtest.h>

#include "base/HomeTask.h"
#include "base/MessageManager.h"
#include "base/RestartNotice.h"
#include "platform/store/DataFolder.h"
#include "platform/store/Settings.h"
#include "server/AccountManager.h"
#include "standin/Envelopes.h"

// A path occurs once per request, so /game/getWinMap is listed twice. Entries must match
// LOAD_REQUESTS in number, because missing ones would be left as empty strings.
const std::array<std::string, DataHandler::LOAD_REQUESTS> DataHubTest::LOAD_PATHS = {
    "/courses/getCourseRatings/10001",
    "/equipment/status/10001",
    "/datas/index/10001",
    "/game/ifGameStart",
    "/game/getQualifyingMap",
    "/game/getWinMap",
    "/game/getWinMap",
    "/career/10001",
    "/courses/getMyCourse/10001",
    "/courses/getHistoryIsComplete/10001",
    "/friend/list",
    "/friendApply/list",
    "/friend/red",
    "/config/getDate",
};

const std::array<std::string, 8> DataHubTest::REFRESH_PATHS = {
    "/game/getQualifyingMap", "/game/getWinMap", "/game/getWinMap", "/friend/list",
    "/friendApply/list",      "/friend/red",     "/friend/red/me",  "/config/getDate",
};

DataHubTest::DataHubTest() {
    DataFolder::Set(data.Path());
    Settings::Reload();
    http = &HttpUtility::Initialize();
    http->Select(server->GameApiUrl(), server->AccountApiUrl());
    MessageManager::Initialize();
    HomeTask::Initialize();
    AccountManager::Initialize();
    SignIn(ROLE_ID, TOKEN);
    hub = &DataHandler::Initialize();
}

DataHubTest::~DataHubTest() {
    // The notice and the step run while server and data still exist, since members are destroyed
    // only after this body.
    RestartNotice().Raise();
    Step();
    Settings::Reload();
}

void DataHubTest::SignIn(std::int64_t roleId, const std::string& token) {
    RoleInfo role;
    role.userId = roleId;
    role.token = token;
    AccountManager::Instance()->current = role;
}

void DataHubTest::Load() {
    hub->LoadData([this] { ++loaded; }, [this](const std::string& text) { loadErrors.push_back(text); });
}

void DataHubTest::Serve(const std::string& method, const std::string& path, nlohmann::ordered_json payload) {
    // The handler keeps its own copy of payload, because it answers requests after this call has
    // returned.
    server->GameApi().Add(method, path,
                          [payload](const standin::ApiRequest&) { return standin::MotionData::Ok(payload); });
}

void DataHubTest::ServeFailure(const std::string& method, const std::string& path) {
    server->GameApi().Add(method, path, [](const standin::ApiRequest&) {
        return standin::MotionData::Fail(standin::MotionCode::REQUEST_ERROR, "refused by the test");
    });
}

std::size_t DataHubTest::SentTo(const std::string& apiPath) const {
    return server->Requests().CountForPath(GamePath(apiPath));
}

nlohmann::ordered_json DataHubTest::LastBody(const std::string& apiPath) const {
    const std::vector<standin::RecordedRequest> sent = server->Requests().ForPath(GamePath(apiPath));
    if (sent.empty()) {
        ADD_FAILURE() << "nothing was sent to " << apiPath;
        return nullptr;
    }
    // Parsing without exceptions turns a malformed body into a discarded value, which is not an
    // object and so skips the erase.
    nlohmann::ordered_json body = nlohmann::ordered_json::parse(sent.back().body, nullptr, false);
    if (body.is_object())
        body.erase("r");
    return body;
}
