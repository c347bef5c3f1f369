/*
 * Feeds damaged, unknown and good datagrams to UDPClient's reader and checks how each is refused
 * or read. Reading has two stages, the envelope and then the inner message chosen by its id, and
 * the tests fail each stage separately so that the error kinds can be told apart.
 */
#include <string>

#include <gtest/gtest.h>

#include "rooms/MessageBytes.h"
#include "rooms/Messages.h"
#include "rooms/UDPClient.h"

namespace {

// A "0409" address reply with a room id, as the room service sends it.
const std::string GOOD_FRAME =
    WireBytes({0x0A, 0x04, 0x30, 0x34, 0x30, 0x39, 0x12, 0x06, 0x42, 0x04, 0x72, 0x6F, 0x6F, 0x6D});

TEST(MessagesMalformedTest, TheClientsReaderRefusesGarbageDatagrams) {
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
        EXPECT_FALSE(UDPClient::Deserialize(c.bytes));
        EXPECT_FALSE(UDPClient::Read(c.bytes));
    }
}

TEST(MessagesMalformedTest, AGoodEnvelopeWithACutInnerMessageIsRefusedWithItsId) {
    Messages::Event event;
    event.set_id("0409");
    // The second byte announces five bytes, but only two follow.
    event.set_data(WireBytes({0x4A, 0x05, 0x0A, 0x02})); // member record cut short
    ASSERT_TRUE(UDPClient::Deserialize(event.SerializeAsString())) << "the envelope itself is whole";

    Result<RoomPacket> read = UDPClient::Read(event.SerializeAsString());
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error().kind, Error::Kind::BadData);
    EXPECT_NE(read.error().message.find("0409"), std::string::npos) << read.error().message;
}

TEST(MessagesMalformedTest, AnIdOutsideTheTableIsRefusedAsUnknown) {
    // "0406" has types in the schema and is refused all the same, while "409" shows that ids are
    // compared as text, leading zero included. The envelope is whole in these cases, so the kind
    // is NotFound and not BadData.
    for (const char* id : {"0406", "409", "0420", ""}) {
        SCOPED_TRACE(id);
        Messages::Event event;
        event.set_id(id);
        Result<RoomPacket> read = UDPClient::Read(event.SerializeAsString());
        ASSERT_FALSE(read);
        EXPECT_EQ(read.error().kind, Error::Kind::NotFound);
    }
}

TEST(MessagesMalformedTest, AReadAfterAFailureReadsTheGoodFrame) {
    // The refused read must leave nothing behind that could disturb the next one.
    EXPECT_FALSE(UDPClient::Read(WireBytes({0xFF, 0xFF})));
    Result<RoomPacket> read = UDPClient::Read(GOOD_FRAME);
    ASSERT_TRUE(read) << read.error().message;
    EXPECT_EQ(read->id, "0409");
    const auto* reply = dynamic_cast<const Messages::M0409_RoleAddressResp*>(read->message.get());
    ASSERT_NE(reply, nullptr);
    EXPECT_EQ(reply->roomid(), "room");
}

} // namespace
