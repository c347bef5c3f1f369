#include <string>

#include <gtest/gtest.h>

#include "rooms/MessageBytes.h"
#include "rooms/Messages.h"

namespace {

const std::string GOOD_FRAME =
    WireBytes({0x0A, 0x04, 0x30, 0x34, 0x30, 0x39, 0x12, 0x06, 0x0A, 0x02, 0x72, 0x31, 0x10, 0x07});

TEST(MessagesMalformedTest, GarbageDatagramsFailToParseAsAnEnvelope) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case CASES[] = {
        {"length-prefixed frame", WireBytes({0x0E}) + GOOD_FRAME},
        {"truncated frame", GOOD_FRAME.substr(0, GOOD_FRAME.size() - 1)},
        {"id longer than the datagram", WireBytes({0x0A, 0x20, 0x30, 0x34})},
        {"unterminated varint key", WireBytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF})},
        {"wire type 7", WireBytes({0x0F, 0x00})},
        {"group end without start", WireBytes({0x0C})},
        {"field number zero", WireBytes({0x02, 0x00})},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        Messages::Event event;
        EXPECT_FALSE(event.ParseFromString(c.bytes));
    }
}

TEST(MessagesMalformedTest, GarbageDataFailsToParseAsTheInnerMessage) {
    Messages::Event event;
    event.set_id("0409");
    event.set_data(WireBytes({0x4A, 0x05, 0x0A, 0x02})); // member record cut short
    Messages::Event received;
    ASSERT_TRUE(received.ParseFromString(event.SerializeAsString()));

    Messages::M0409_RoleAddressResp reply;
    EXPECT_FALSE(reply.ParseFromString(received.data()));
}

TEST(MessagesMalformedTest, AFreshParseAfterAFailureReadsTheGoodFrame) {
    Messages::Event event;
    EXPECT_FALSE(event.ParseFromString(WireBytes({0xFF, 0xFF})));
    ASSERT_TRUE(event.ParseFromString(GOOD_FRAME));
    EXPECT_EQ(event.id(), "0409");

    Messages::M0409_RoleAddressReq request;
    ASSERT_TRUE(request.ParseFromString(event.data()));
    EXPECT_EQ(request.roomid(), "r1");
    EXPECT_EQ(request.roleid(), 7);
}

} // namespace
