/*
 * Feeds the client replies that arrive intact but cannot be decoded, and checks what it calls,
 * reports and logs. Each case serves a text, queues the request under test and then a second one
 * that marks the end, since requests are answered in order. The log and the notices are then
 * searched for what must and must not be in them. A decode failure never reaches the request's
 * callback, so the marker is what ends the wait.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "HttpUtilityTest.h"
#include "support/DeepJson.h"
#include "support/LogCapture.h"
#include "transport/ZumiroData.h"

namespace {

constexpr int READ_DEPTH_LIMIT = 128;

class HttpUtilityDecodeFailureTest : public HttpUtilityTest {
protected:
    // Serves the text exactly as given, so that it may be broken JSON. The handler keeps its own
    // copy because it runs after this method has returned.
    void ServeAccountText(const std::string& path, std::string text) {
        server->AccountApi().AddRaw("GET", path, [text](const standin::ApiRequest&) {
            standin::HttpReply reply;
            reply.body = text;
            return reply;
        });
    }

    // Lines that contain the text, of the client's lines only: the stand-in logs into the same process.
    static std::vector<std::string> ClientLinesWith(const LogCapture& log, const std::string& text) {
        std::vector<std::string> lines = log.Lines();
        std::erase_if(lines, [&](const std::string& line) {
            return line.starts_with("standin:") || line.find(text) == std::string::npos;
        });
        return lines;
    }
};

TEST_F(HttpUtilityDecodeFailureTest, AReplyNestedTooDeepFailsItsRequestWithOneLine) {
    for (const DeepJsonCase& c : DeepJson::TooDeep(READ_DEPTH_LIMIT)) {
        SCOPED_TRACE(c.what);
        notices.Clear();
        // The deep value sits in an otherwise good envelope with success set, so the depth is the
        // only reason to fail.
        ServeText("GET", "/deep", R"({"success":true,"code":0,"data":)" + c.value + "}");
        LogCapture log;
        bool isCalled = false;
        bool isDone = false;
        Client().GetData<nlohmann::json>(
            "/deep", "", "", {},
            [&](std::int64_t, const std::string&, const nlohmann::json&, bool) { isCalled = true; });
        // Asks for no data, so the depth of the reply does not stop its callback. Once it has been
        // called, the request before it is finished, and isCalled can be trusted to be final.
        Client().GetData<void>("/deep", "", "", {}, [&](std::int64_t, const std::string&, bool) { isDone = true; });
        ASSERT_TRUE(PumpUntil([&] { return isDone; }, WAIT_BOUND));
        EXPECT_FALSE(isCalled);
        ASSERT_GE(notices.Count(), 1u);
        // The first notice belongs to the first request. It carries EXEC_ERROR, which sets a reply
        // that could not be read apart from a failed transfer with its HTTP status.
        EXPECT_EQ(std::get<0>(notices.At(0)), MotionCode::EXEC_ERROR);
        const std::vector<std::string> lines = ClientLinesWith(log, "deeper than");
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("/deep"), std::string::npos) << lines[0];
    }
}

// A depth check that counts brackets without following quotes and escapes would refuse these
// replies, although each is only a flat object with a text in it.
TEST_F(HttpUtilityDecodeFailureTest, BracketsInsideTextsOfAReplyAreNoNesting) {
    for (const DeepJsonCase& c : DeepJson::BracketsInStrings()) {
        if (c.value.front() != '"')
            continue; // the name takes a text
        SCOPED_TRACE(c.what);
        replies.clear();
        ServeText("GET", "/texts", R"({"success":true,"code":0,"data":{"id":3,"name":)" + c.value + "}}");
        Client().GetData<SampleRecord>("/texts", "", "", {}, Recording());
        ASSERT_TRUE(PumpUntil([&] { return !replies.empty(); }, WAIT_BOUND));
        EXPECT_TRUE(replies[0].success);
        EXPECT_EQ(replies[0].data.id, 3);
    }
}

TEST_F(HttpUtilityDecodeFailureTest, ACutOrGarbledReplyIsLoggedWithoutItsText) {
    // These digits mark the private content of a reply. JSON parsers often quote the last text
    // they read in their error message, which is how content could slip into a log.
    const std::string PHONE = "13812345678";
    struct Case {
        const char* what;
        bool isAccount;
        std::string reply;
    };
    // The cases stop the parser at different points around the digits: inside a text, after it, in
    // a number that turns bad, and after the end of the object. Each leaves something else as the
    // last thing read. The literals are joined from pieces so that the digits stand in every
    // reply.
    const Case CASES[] = {
        {"game reply cut in a text", false, R"({"success":true,"code":0,"data":{"id":1,"name":")" + PHONE},
        {"game reply cut after a text", false, R"({"success":true,"code":0,"data":{"name":")" + PHONE + "\""},
        {"game reply with a bad literal", false, R"({"success":true,"code":0,"data":{"name":)" + PHONE + "x}}"},
        {"game reply with trailing text", false, R"({"success":true,"code":0,"data":{}} )" + PHONE},
        {"game reply with a control byte", false, R"({"success":true,"data":{"name":")" + PHONE + "\x01\"}}"},
        {"account reply cut in a text", true, R"({"status":1,"data":{"id":1,"name":")" + PHONE},
        {"account reply with a bad literal", true, R"({"status":1,"data":{"name":)" + PHONE + "-1}}"},
        {"account reply of garbage", true, PHONE + "}{"},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        notices.Clear();
        // A new capture for each case keeps the count of failure lines below to this case alone.
        LogCapture log;
        bool isCalled = false;
        bool isDone = false;
        auto onData = [&](std::int64_t, const std::string&, const SampleRecord&, bool) { isCalled = true; };
        if (c.isAccount) {
            ServeAccountText("/cut", c.reply);
            // Account replies have another envelope and their own decoding call, so the rule has
            // to hold there separately.
            Client().ZumiroGet<ZumiroData<SampleRecord>>(
                "/cut", "", "", "", {},
                [&](std::int64_t, const std::string&, const ZumiroData<SampleRecord>&, bool) { isCalled = true; });
        } else {
            ServeText("GET", "/cut", c.reply);
            Client().GetData<SampleRecord>("/cut", "", "", {}, onData);
        }
        Client().GetData<void>("/cut", "", "", {}, [&](std::int64_t, const std::string&, bool) { isDone = true; });
        ASSERT_TRUE(PumpUntil([&] { return isDone; }, WAIT_BOUND));
        EXPECT_FALSE(isCalled);
        const std::vector<std::string> failures = ClientLinesWith(log, "failed");
        ASSERT_EQ(failures.size(), 1u);
        EXPECT_NE(failures[0].find("/cut"), std::string::npos) << failures[0];
        // The line names the position of the error in bytes, which lets a fault be found without
        // the text around it.
        EXPECT_NE(failures[0].find("byte"), std::string::npos) << failures[0];
        // All captured lines are searched here, not just the client's failure line, so content
        // logged at any other step is caught too.
        for (const std::string& line : log.Lines()) {
            SCOPED_TRACE(line);
            EXPECT_EQ(line.find(PHONE), std::string::npos);
        }
        ASSERT_GE(notices.Count(), 1u);
        // The notice must keep the digits out as well, since its message is passed on outside the
        // log.
        EXPECT_EQ(std::get<1>(notices.At(0)).find(PHONE), std::string::npos) << std::get<1>(notices.At(0));
    }
}

} // namespace
