/*
 * Checks what the client writes to the log, how the device number is redrawn and how an oversized
 * reply ends. The fixture hooks a ring buffer into the log and lowers the level to debug for its
 * lifetime, so a test can run its requests to the end and then read the lines they left. Failed
 * attempts are repeated, and the expected counts of log lines and transfers include those repeats.
 */
#include <filesystem>
#include <fstream>
#include <regex>

#include <gtest/gtest.h>
#include <spdlog/sinks/ringbuffer_sink.h>

#include "HttpUtilityTest.h"
#include "support/LogCapture.h"
#include "transport/ZumiroRequest.h"

namespace {

using standin::Fault;
using standin::FaultRepeat;

class HttpUtilityLogTest : public HttpUtilityTest {
protected:
    HttpUtilityLogTest() {
        LogCapture::AddSink(sink);
        // Read before the level is changed: the default logger is shared by the whole process, and
        // the destructor has to put the old level back for other tests.
        previousLevel = spdlog::default_logger()->level();
        spdlog::default_logger()->set_level(spdlog::level::debug);
    }
    ~HttpUtilityLogTest() override {
        LogCapture::RemoveSink(sink);
        spdlog::default_logger()->set_level(previousLevel);
    }

    // Holds the last 500 lines; a test that logs more would check only the newest of them.
    std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> sink = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(500);
    spdlog::level::level_enum previousLevel = spdlog::level::info;
};

TEST_F(HttpUtilityLogTest, WritesALinePerAttemptWithoutQueryBodyTokenOrPhoneNumber) {
    const std::string phone = "13812345678";
    server->AccountApi().Add("PATCH", ZumiroRequest::urlGames, [](const standin::ApiRequest&) {
        return standin::ZumiroData::Ok({{"id", 1}});
    });
    // Only the first attempt gets the 500. The repeat is answered normally, which makes two
    // attempt lines for this request.
    server->Faults().Set(standin::StandinServer::AccountPath(ZumiroRequest::urlGames + phone), Fault::Status(500),
                         FaultRepeat::Once());
    bool isDone = false;
    // Each private value sits in a different place: the phone number in the path, the captcha in
    // the body, the token in its own argument and, in the next request, a name in the query.
    Client().ZumiroPatch(ZumiroRequest::urlGames + phone, R"({"captcha":"8642","from":"bicycle"})", "secret-token",
                         ContentType::JSON, {}, [&](std::int64_t, const std::string&, bool) { isDone = true; });
    Serve("GET", "/friend/getListLikeName");
    Client().GetData<SampleRecord>("/friend/getListLikeName", "name=Alice", "secret-token", {}, Recording());
    ASSERT_TRUE(PumpUntil([&] { return isDone && !replies.empty(); }, WAIT_BOUND));

    // The client's lines only: the stand-in server logs into the same process.
    std::vector<std::string> lines = sink->last_formatted();
    std::erase_if(lines, [](const std::string& line) { return line.find("] standin:") != std::string::npos; });
    int attemptLines = 0;
    for (const std::string& line : lines) {
        SCOPED_TRACE(line);
        EXPECT_EQ(line.find(phone), std::string::npos);
        EXPECT_EQ(line.find("secret-token"), std::string::npos);
        EXPECT_EQ(line.find("8642"), std::string::npos);
        EXPECT_EQ(line.find("Alice"), std::string::npos);
        // Every query starts with r, so its absence shows that the query was left out of the line.
        EXPECT_EQ(line.find("r="), std::string::npos);
        if (line.find("(attempt ") != std::string::npos)
            ++attemptLines;
    }
    EXPECT_EQ(attemptLines, 3); // two for the account request, one for the game request
    // The masked line still has to be useful: method, address, path and status stay, and only the
    // phone number becomes ***.
    const bool hasMaskedLine = std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
        return std::regex_search(line,
                                 std::regex("PATCH http://127\\.0\\.0\\.1:[0-9]+/account/games/\\*\\*\\* -> 500"));
    });
    EXPECT_TRUE(hasMaskedLine);
}

TEST_F(HttpUtilityLogTest, DrawsANewDeviceNumberOnEveryRefresh) {
    const std::string first = HttpUtility::deviceNo;
    EXPECT_TRUE(std::regex_match(first, std::regex("[0-9a-f]{32},(0|1|0\\.[0-9]+|[0-9.]+e-[0-9]+)"))) << first;
    std::string next = first;
    // Two draws may happen to be equal, so up to five refreshes are made before the test calls it
    // a failure.
    for (int i = 0; i < 5 && next == first; ++i) {
        HttpUtility::RefreshDeviceNo();
        next = HttpUtility::deviceNo;
    }
    EXPECT_NE(next, first);
    // 33 characters are the 32 hex digits and the comma.
    EXPECT_EQ(next.substr(0, 33), first.substr(0, 33)) << "the device part stays";
}

TEST_F(HttpUtilityLogTest, AReplyOfSeveralHundredMegabytesFailsWithoutBeingHeld) {
    // A sparse file: large on the wire, nothing on disk.
    std::filesystem::create_directories(resources.Path() / "api2");
    { std::ofstream(resources.Path() / "api2" / "huge.json").put('{'); }
    std::filesystem::resize_file(resources.Path() / "api2" / "huge.json", 300ull * 1024 * 1024);
    // The resource root takes the place of the game address, so an ordinary GetData call fetches
    // the file.
    Client().Select(server->ResourceRoot(), server->AccountApiUrl());
    Client().GetData<SampleRecord>("/api2/huge.json", "", "", {}, Recording());
    ASSERT_TRUE(PumpUntil([&] { return !replies.empty(); }, WAIT_BOUND));
    EXPECT_EQ(replies[0].code, 400);
    EXPECT_FALSE(replies[0].success);
    // The oversized reply counts as a failed attempt and is tried three times before the caller
    // gets code 400.
    EXPECT_EQ(server->Requests().CountForPath("/api2/huge.json"), 3u);
}

} // namespace
