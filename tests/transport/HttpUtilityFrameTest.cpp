#include <regex>

#include <gtest/gtest.h>

#include "HttpUtilityTest.h"
#include "platform/core/SystemInfo.h"
#include "platform/net/RawHttpPeer.h"
#include "transport/ContentType.h"
#include "transport/HttpBody.h"
#include "transport/Request.h"

namespace {

const std::string ENVELOPE = "{\"success\":true,\"code\":0,\"message\":\"ok\"}";
// The length is computed from ENVELOPE, so its text can change without the header going stale.
// ENVELOPE must stay above this line, since both are initialised in order.
const std::string ENVELOPE_REPLY =
    "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(ENVELOPE.size()) +
    "\r\nConnection: close\r\n\r\n" + ENVELOPE;

// "r": a number from 0 to 1 in its short form, seven significant digits at most.
const std::string R = "(0|1|0\\.0*[1-9][0-9]{0,6}|[1-9](\\.[0-9]{1,6})?e-[0-9]+)";

class HttpUtilityFrameTest : public HttpUtilityTest {
protected:
    // Sends through a bare peer and returns the one request it saw.
    std::string SendRaw(const std::function<void(HttpUtility&)>& send) {
        RawHttpPeer peer(ENVELOPE_REPLY);
        // The peer's root is the game address, so a path such as "/p" appears unchanged in the
        // request line.
        Client().Select(peer.Url(""), peer.Url("/account"));
        send(Client());
        EXPECT_TRUE(PumpUntil([&] { return !replies.empty(); }, WAIT_BOUND));
        // The peer answers with 200, so a second request here would mean the client repeated one
        // that had succeeded.
        EXPECT_EQ(peer.Requests().size(), 1u);
        // EXPECT lets the function run on, so an empty list is handled here before index 0 is
        // read.
        return peer.Requests().empty() ? "" : peer.Requests()[0];
    }
};

TEST_F(HttpUtilityFrameTest, SendsTheSharedHeadersInOrderThenTheCallersOwn) {
    const std::string request = SendRaw([&](HttpUtility& http) {
        http.PostData<SampleRecord>("/role/add", "{}", "token-1", ContentType::JSON, {{"uuid", "u-9"}, {"extra", "e"}},
                                    Recording());
    });
    std::vector<std::string> lines = RawHttpPeer::HeaderLines(request);
    const std::vector<std::string> names = {"Content-Type", "Authorization", "ver",  "x-ver", "device",
                                            "qudao",        "x-channel",     "uuid", "extra"};
    std::vector<std::string> ours;
    // Keeps whole lines in the order they were sent and drops headers that are not listed, such as
    // those the HTTP library adds. Names are compared with their case, so "Ver" would be dropped
    // and the final comparison would fail.
    for (const std::string& line : lines) {
        const std::string name = line.substr(0, line.find(':'));
        if (std::find(names.begin(), names.end(), name) != names.end())
            ours.push_back(line);
    }
    // Comparing whole vectors checks values, order and duplicates at once. The caller's uuid and
    // extra must come after the shared headers.
    EXPECT_EQ(ours, (std::vector<std::string>{
                        "Content-Type: application/json", "Authorization: token-1", "ver: 3.2.2", "x-ver: 3.2.2",
                        "device: " + SystemInfo::DeviceModel() + ", " + SystemInfo::OperatingSystem(), "qudao: 2",
                        "x-channel: bicycle", "uuid: u-9", "extra: e"}));
}

TEST_F(HttpUtilityFrameTest, PutsTheRandomRWhereEachKindOfRequestCarriesIt) {
    struct Case {
        const char* what;
        std::function<void(HttpUtility&, HttpUtility::DataCallback<SampleRecord>)> send;
        std::string pattern; // the request line and, after a blank, the body
    };
    // GET puts r first in the query and keeps the "&" even when nothing follows. A JSON object
    // gets r as its last member and loses its spacing, so {"roleId": 5} may go out as
    // {"roleId":5,"r":0.25}. An array has no place for a member and goes out unchanged. A form
    // gets "&r=", or a bare "r=" when it is empty.
    const Case CASES[] = {
        {"get with a query", [](HttpUtility& h, auto cb) { h.GetData<SampleRecord>("/p", "a=1", "", {}, cb); },
         "GET /p\\?r=" + R + "&a=1 HTTP/1.1\n"},
        {"get without a query",
         [](HttpUtility& h, auto cb) { h.GetData<SampleRecord>(Request::urlEquip + std::string("7"), "", "", {}, cb); },
         "GET /equipment/status/7\\?r=" + R + "& HTTP/1.1\n"},
        {"json object",
         [](HttpUtility& h, auto cb) {
             h.PostData<SampleRecord>("/p", "{\"roleId\": 5}", "", ContentType::JSON, {}, cb);
         },
         "POST /p HTTP/1.1\n\\{\"roleId\":5,\"r\":" + R + "\\}"},
        {"empty json",
         [](HttpUtility& h, auto cb) { h.PostData<SampleRecord>("/p", "", "", ContentType::JSON, {}, cb); },
         "POST /p HTTP/1.1\n\\{\"r\":" + R + "\\}"},
        {"json array",
         [](HttpUtility& h, auto cb) { h.PostData<SampleRecord>("/p", "[1,2]", "", ContentType::JSON, {}, cb); },
         "POST /p HTTP/1.1\n\\[1,2\\]"},
        {"json text with a brace inside",
         [](HttpUtility& h, auto cb) {
             // The brace inside the string must not be taken for the end of the object; r belongs
             // before the outer one.
             h.PutData<SampleRecord>("/p", "{\"t\":\"a}\"}", "", ContentType::JSON, {}, cb);
         },
         "PUT /p HTTP/1.1\n\\{\"t\":\"a\\}\",\"r\":" + R + "\\}"},
        {"json with a trailing line break",
         [](HttpUtility& h, auto cb) { h.PatchData<SampleRecord>("/p", "{\"a\":1}\n", "", ContentType::JSON, {}, cb); },
         "PATCH /p HTTP/1.1\n\\{\"a\":1,\"r\":" + R + "\\}"},
        {"form",
         [](HttpUtility& h, auto cb) {
             h.PostData<SampleRecord>("/p", "friendId=5", "", ContentType::FORM_DATA, {}, cb);
         },
         "POST /p HTTP/1.1\nfriendId=5&r=" + R},
        {"empty form",
         [](HttpUtility& h, auto cb) { h.DeleteData<SampleRecord>("/p", "", "", ContentType::FORM_DATA, {}, cb); },
         "DELETE /p HTTP/1.1\nr=" + R},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        // SendRaw stops waiting once replies is not empty, so the last case's reply must go first
        // or the wait would end before this case's request is sent.
        replies.clear();
        const std::string request = SendRaw([&](HttpUtility& http) { c.send(http, Recording()); });
        const std::size_t headEnd = request.find("\r\n\r\n");
        // Joins the request line and the body and leaves the headers out, as in "POST /p
        // HTTP/1.1\nfriendId=5&r=0.5". The 4 skips the blank line that ends the headers.
        const std::string seen = request.substr(0, request.find("\r\n")) + "\n" + request.substr(headEnd + 4);
        // regex_match must cover the whole text, so a line break left after the JSON would fail
        // the case.
        EXPECT_TRUE(std::regex_match(seen, std::regex(c.pattern))) << seen;
    }
}

TEST(HttpBodyRTest, WritesRAsDrawnWhereTheJsonWritersFormOfItsNumberIsLonger) {
    // 0.1031708 parses to a double whose written form is 0.10317079999999999.
    EXPECT_EQ(HttpBody::BodyWith("{\"a\":1}", "POST", ContentType::JSON, "0.1031708"), "{\"a\":1,\"r\":0.1031708}");
    EXPECT_EQ(HttpBody::BodyWith("", "POST", ContentType::JSON, "0.1031708"), "{\"r\":0.1031708}");
    // An r already in the body is replaced rather than doubled, and the new one goes last.
    EXPECT_EQ(HttpBody::BodyWith("{\"r\":5,\"b\":2}", "PUT", ContentType::JSON, "1"), "{\"b\":2,\"r\":1}");
    EXPECT_EQ(HttpBody::BodyWith("{}", "POST", ContentType::JSON, "1.234567e-05"), "{\"r\":1.234567e-05}");
    EXPECT_EQ(HttpBody::BodyWith("{}", "POST", ContentType::JSON, "nan"), "{\"r\":0}") << "never text that is no number";
}

TEST(HttpBodyRTest, KeepsTheBodysNumbersInTheirShortestText) {
    // The body is read and written again to place r; its numbers must not come out longer.
    EXPECT_EQ(HttpBody::BodyWith("{\"a\":0.1031708,\"b\":[0.6666663,2.5]}", "POST", ContentType::JSON, "1"),
              "{\"a\":0.1031708,\"b\":[0.6666663,2.5],\"r\":1}");
    // Both texts name the same single-precision value, so the shorter one loses nothing for a
    // reader that stores a float.
    EXPECT_EQ(HttpBody::BodyWith("{\"degree\":0.6666663289070129}", "PATCH", ContentType::JSON, "1"),
              "{\"degree\":0.6666663,\"r\":1}")
        << "a float's long form is sent as the float's short one";
}

TEST_F(HttpUtilityFrameTest, SendsNoAuthorizationWithoutAToken) {
    // Both methods are served on each path, so the loop need not know which one a request uses.
    for (const std::string& path :
         {std::string(Request::urlAds), Request::urlConfig + std::string("3"), std::string(Request::urlQuenLoLogin)}) {
        Serve("POST", path);
        Serve("GET", path);
    }
    Client().PostData<SampleRecord>(Request::urlAds, "", "", ContentType::JSON, {}, Recording());
    Client().GetData<SampleRecord>(Request::urlConfig + std::string("3"), "", "", {}, Recording());
    Client().PostData<SampleRecord>(Request::urlQuenLoLogin, "{}", "", ContentType::JSON, {}, Recording());
    Client().GetData<SampleRecord>(Request::urlConfig + std::string("3"), "", "with-token", {}, Recording());
    ASSERT_TRUE(PumpUntil([&] { return replies.size() == 4; }, WAIT_BOUND));
    const std::vector<standin::RecordedRequest> sent = Server().Requests().All();
    ASSERT_EQ(sent.size(), 4u);
    // The first three requests had an empty token. The header must be missing altogether, not
    // present with an empty value.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(sent[i].headers.count("authorization"), 0u) << sent[i].path;
    EXPECT_EQ(sent[3].headers.find("authorization")->second, "with-token");
}

TEST_F(HttpUtilityFrameTest, SendsNothingFromInsideTheQueueingCall) {
    Serve("GET", "/friend/list");
    Client().GetData<SampleRecord>("/friend/list", "", "", {}, Recording());
    EXPECT_EQ(Client().QueuedRequests(), 1u);
    // The call has returned and the request counts as queued, yet the server has seen nothing; it
    // goes out during the pumping below.
    EXPECT_EQ(SentTo("/friend/list"), 0u);
    ASSERT_TRUE(PumpUntil([&] { return !replies.empty(); }, WAIT_BOUND));
    EXPECT_EQ(SentTo("/friend/list"), 1u);
}

} // namespace
