/*
 * Checks the room protocol in both directions and down to single bytes. Requests are encoded by
 * UDPClient and decoded with the protobuf library, and replies go the other way, so a mistake made
 * alike in the client's encoder and reader cannot cancel itself out. The later tests compare with
 * bytes written by hand, which fixes field numbers and types that a round trip alone would not
 * notice changing.
 */
#include <google/protobuf/util/message_differencer.h>
#include <gtest/gtest.h>

#include "rooms/MessageBytes.h"
#include "rooms/Messages.h"
#include "rooms/UDPClient.h"

namespace {

using google::protobuf::util::MessageDifferencer;

// The client's own encoder; the peer's side is read with the library, as a server would.
std::string Frame(const std::string& id, const google::protobuf::Message& inner) {
    return UDPClient::Serialize(id, inner);
}

// Opens the envelope, checks its id and parses the data as T. The checks are non-fatal because a
// fatal one cannot be used in a function that returns a value; after a failure the caller gets
// whatever was parsed.
template<typename T> T ParseInner(const std::string& datagram, const std::string& expectedId) {
    Messages::Event event;
    EXPECT_TRUE(event.ParseFromString(datagram));
    EXPECT_EQ(event.id(), expectedId);
    T inner;
    EXPECT_TRUE(inner.ParseFromString(event.data()));
    return inner;
}

// Apart from isStart, which the caller chooses, each field set here has a value other than its
// default, since proto3 would not write a default and its loss could not be seen.
Messages::SimpleRoomRoleInfo SampleMember(long long roleId, int isStart) {
    Messages::SimpleRoomRoleInfo member;
    member.set_roleid(roleId);
    member.set_rolename("骑手");
    member.set_sex("男");
    member.set_bikeid(3001);
    member.set_clothid(4002);
    member.set_costtime(123.25);
    member.set_startpoint(0.3f);
    // A negative number, and below it a title with an empty middle part, are values that a
    // careless encoding could change.
    member.set_direction(-1);
    member.set_newtitle("3,,7");
    member.set_wdirection(270);
    member.set_group(2);
    member.set_headicon("http://127.0.0.1/head.png");
    member.set_isstart(isStart);
    member.set_grouprank(4);
    return member;
}

TEST(MessagesRoundTripTest, AClientRequestSurvivesTheEnvelope) {
    Messages::M0400_RoomCadenceReq sample;
    sample.set_roomid("r1");
    sample.set_roleid(7);
    sample.set_cadence(88);
    sample.set_speed(8.5);
    sample.set_costtime(61.5);
    sample.set_watt(210.0);
    sample.set_heartrate(142);
    sample.set_model("M1");
    sample.set_deviceunionid("union-1");
    sample.set_drag(12);
    sample.set_calorie(35.75);

    Messages::M0400_RoomCadenceReq parsed = ParseInner<Messages::M0400_RoomCadenceReq>(Frame("0400", sample), "0400");

    // Compares field by field, so a difference in any field fails, and the printed message shows
    // which one.
    EXPECT_TRUE(MessageDifferencer::Equals(parsed, sample)) << parsed.DebugString();
}

TEST(MessagesRoundTripTest, AServerReplyWithMembersSurvivesTheEnvelope) {
    Messages::M0409_RoleAddressResp reply;
    reply.set_roomstate(-1);
    reply.set_starttimestamp(1'700'000'000'123);
    reply.set_gametime(65'000);
    reply.set_rolematchtime(25'000);
    reply.set_isready(1);
    reply.set_mapid(11);
    reply.set_roomid("room-9");
    *reply.add_role() = SampleMember(7, 0);
    *reply.add_role() = SampleMember(8, -1);

    // The server's frame, built by the library, read by the client's own reader.
    Messages::Event frame;
    frame.set_id("0409");
    frame.set_data(reply.SerializeAsString());
    Result<RoomPacket> read = UDPClient::Read(frame.SerializeAsString());
    ASSERT_TRUE(read) << read.error().message;
    EXPECT_EQ(read->id, "0409");
    // The reader returns the base message type, so the cast also proves that id "0409" led to the
    // right class.
    const auto* received = dynamic_cast<const Messages::M0409_RoleAddressResp*>(read->message.get());
    ASSERT_NE(received, nullptr) << "read as the address reply";
    const Messages::M0409_RoleAddressResp& parsed = *received;

    EXPECT_TRUE(MessageDifferencer::Equals(parsed, reply)) << parsed.DebugString();
    ASSERT_EQ(parsed.role_size(), 2);
    EXPECT_EQ(parsed.role(1).roleid(), 8);
    EXPECT_EQ(parsed.role(1).isstart(), -1);
    EXPECT_EQ(parsed.roomstate(), -1);
}

TEST(MessagesRoundTripTest, FramesAreTheBareEnvelopeBytes) {
    struct Case {
        const char* what;
        std::string id;
        // Points at a message declared in the test body, which has to live until the loop below is
        // done.
        const google::protobuf::Message* inner;
        std::string datagram;
    };
    Messages::M0409_RoleAddressReq address;
    address.set_roomid("r1");
    address.set_roleid(7);
    Messages::M0414_HeartbeatReq alive;
    alive.set_roleid(1234);
    const Messages::M0414_HeartbeatReq empty;
    // The heartbeat shows a number in varint form, seven bits at a time with the lowest first:
    // 1234 is 9 * 128 + 82, so 82 goes out with the continuation bit set, as 0xD2, and then 9. The
    // empty heartbeat serializes to nothing, and the envelope then leaves out its data field
    // instead of writing one of length zero.
    const Case CASES[] = {
        {"address request", "0409", &address,
         WireBytes({0x0A, 0x04, 0x30, 0x34, 0x30, 0x39, 0x12, 0x06, 0x0A, 0x02, 0x72, 0x31, 0x10, 0x07})},
        {"heartbeat", "0414", &alive, WireBytes({0x0A, 0x04, 0x30, 0x34, 0x31, 0x34, 0x12, 0x03, 0x08, 0xD2, 0x09})},
        {"empty heartbeat", "0414", &empty, WireBytes({0x0A, 0x04, 0x30, 0x34, 0x31, 0x34})},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(UDPClient::Serialize(c.id, *c.inner), c.datagram) << "the client's own encoder";
    }
}

TEST(MessagesRoundTripTest, AHeartbeatFrameWithoutDataReadsAsRoleIdZero) {
    // The reverse of the empty heartbeat above: a missing data field reads as empty bytes, which
    // parse as a message with all fields at their defaults.
    Messages::M0414_HeartbeatResp parsed =
        ParseInner<Messages::M0414_HeartbeatResp>(WireBytes({0x0A, 0x04, 0x30, 0x34, 0x31, 0x34}), "0414");
    EXPECT_EQ(parsed.roleid(), 0);
}

TEST(MessagesRoundTripTest, FieldsAreWrittenWithTheirWireKeys) {
    struct Case {
        const char* what;
        std::string serialized;
        std::string expected;
    };
    // Each message below sets a single field, so its bytes are just that field's key and value.
    Messages::M0409_RoleAddressReq roleOnly;
    roleOnly.set_roleid(42);
    Messages::M0400_RoomCadenceReq unionId;
    unionId.set_deviceunionid("u");
    Messages::M0400_RoomCadenceReq drag;
    drag.set_drag(3);
    Messages::M0400_RoomCadenceReq calorie;
    calorie.set_calorie(1.0);
    Messages::SimpleRoomRoleInfo didNotStart;
    didNotStart.set_isstart(-1);
    Messages::M0409_RoleAddressResp over;
    over.set_roomstate(-1);
    // A negative integer is widened to 64 bits before it is written, and at seven bits a byte that
    // takes ten bytes: nine full ones for 63 bits and a last one for the remaining bit.
    const std::string minusOne = WireBytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01});
    // Field numbers from 16 up need a key of two bytes, which is why some of the expected strings
    // start with a pair. The calorie value is a double, written as eight bytes with the lowest
    // first.
    const Case CASES[] = {
        {"role id alone", roleOnly.SerializeAsString(), WireBytes({0x10, 0x2A})},
        {"all defaults", Messages::M0409_RoleAddressReq().SerializeAsString(), ""},
        {"deviceUnionId", unionId.SerializeAsString(), WireBytes({0x82, 0x01, 0x01, 'u'})},
        {"drag", drag.SerializeAsString(), WireBytes({0x88, 0x01, 0x03})},
        {"calorie", calorie.SerializeAsString(),
         WireBytes({0x91, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF0, 0x3F})},
        {"isStart -1", didNotStart.SerializeAsString(), WireBytes({0xC8, 0x01}) + minusOne},
        {"roomState -1", over.SerializeAsString(), WireBytes({0x10}) + minusOne},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.serialized, c.expected);
    }
}

TEST(MessagesRoundTripTest, UnknownFieldsAreSkippedAndKnownOnesRead) {
    // Fields 4 and 5 are unassigned in the friend-race result; field 2 is the winner.
    const std::string bytes = WireBytes({0x10, 0x07, 0x20, 0x01, 0x2A, 0x01, 'x', 0x32, 0x02, 'r', '1'});
    Messages::M0413_PkOverResp result;
    // Fields that the schema does not know are no error, so the parse succeeds.
    ASSERT_TRUE(result.ParseFromString(bytes));
    EXPECT_EQ(result.winnerid(), 7);
    EXPECT_EQ(result.roomid(), "r1");
    // They stay with the message and are written back with it.
    const std::string written = result.SerializeAsString();
    // Only the presence of the bytes is checked, because the place of unknown fields in the output
    // does not matter here.
    EXPECT_NE(written.find(WireBytes({0x20, 0x01})), std::string::npos);
    EXPECT_NE(written.find(WireBytes({0x2A, 0x01, 'x'})), std::string::npos);
}

} // namespace
