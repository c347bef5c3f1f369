/*
 * Sets up the fixture behind the HttpUtility tests: the client is pointed at a temporary data
 * folder and an in-process server, replies are registered on that server, and completions are
 * collected for the test to inspect.
 */
#include "HttpUtilityTest.h"

#include "base/RestartNotice.h"
#include "platform/store/DataFolder.h"
#include "standin/Envelopes.h"

HttpUtilityTest::HttpUtilityTest() {
    // The folder is set before Initialize, so anything the client takes from it on starting comes
    // from the temporary one.
    DataFolder::Set(data.Path());
    client = &HttpUtility::Initialize();
    client->Select(server->GameApiUrl(), server->AccountApiUrl());
}

HttpUtilityTest::~HttpUtilityTest() { RestartNotice().Raise(); }

void HttpUtilityTest::Serve(const std::string& method, const std::string& path, nlohmann::json payload) {
    // The payload is captured by value, as the handler runs after Serve has returned.
    server->GameApi().Add(method, path,
                          [payload](const standin::ApiRequest&) { return standin::MotionData::Ok(payload); });
}

void HttpUtilityTest::ServeText(const std::string& method, const std::string& path, std::string text) {
    server->GameApi().AddRaw(method, path, [text](const standin::ApiRequest&) {
        standin::HttpReply reply;
        reply.body = text;
        return reply;
    });
}

std::size_t HttpUtilityTest::SentTo(const std::string& apiPath) const {
    return server->Requests().CountForPath(standin::StandinServer::GamePath(apiPath));
}

HttpUtility::DataCallback<SampleRecord> HttpUtilityTest::Recording() {
    // The callback holds `this`, so the fixture must outlive requests still under way.
    return [this](std::int64_t code, const std::string& message, const SampleRecord& record, bool success) {
        replies.push_back({code, message, record, success, Now()});
    };
}
