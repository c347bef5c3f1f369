/*
 * Checks the room protocol's messages through protobuf reflection, through the client's frame
 * functions and against bytes written by hand. FillEveryField loads a message with values that
 * depend on the field numbers, NewMessage makes the empty twin to parse into, and
 * MessageDifferencer compares the two. The frame tests pass through UDPClient::Serialize and
 * UDPClient::Read, where the id in the frame picks the message type that Read returns. The tests
 * share no state, so their order does not matter.
 */
#include <memory>
#include <string>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>
#include <google/protobuf/util/message_differencer.h>
#include <gtest/gtest.h>

#include "rooms/MessageBytes.h"
#include "rooms/Messages.h"
#include "rooms/UDPClient.h"

namespace {

using google::protobuf::Descriptor;
using google::protobuf::FieldDescriptor;
using google::protobuf::Message;
using google::protobuf::util::MessageDifferencer;

// Sets every field to a value other than its default, lists to two members.
void FillEveryField(Message& msg, int seed) {
    const Descriptor* type = msg.GetDescriptor();
    const google::protobuf::Reflection* fields = msg.GetReflection();
    for (int i = 0; i < type->field_count(); ++i) {
        const FieldDescriptor* field = type->field(i);
        // Field numbers are unique within a message, so two swapped fields of one type show up in
        // the comparison. With seed 3, field 2 gets 5; if it is a list, its two members are seeded
        // with 50 and 51.
        const int value = seed + field->number();
        if (field->is_repeated()) {
            // AddMessage works only on lists of messages; a list of plain numbers or strings in
            // the schema would need a branch of its own.
            for (int member = 0; member < 2; ++member)
                FillEveryField(*fields->AddMessage(&msg, field), value * 10 + member);
            continue;
        }
        switch (field->cpp_type()) {
        case FieldDescriptor::CPPTYPE_INT32: fields->SetInt32(&msg, field, -value); break;
        // The base does not fit in 32 bits, so a value cut to an int on the way would not compare
        // equal.
        case FieldDescriptor::CPPTYPE_INT64: fields->SetInt64(&msg, field, 1'700'000'000'000LL + value); break;
        // Quarters and halves are exact in binary, so the comparison needs no tolerance.
        case FieldDescriptor::CPPTYPE_DOUBLE: fields->SetDouble(&msg, field, value + 0.25); break;
        case FieldDescriptor::CPPTYPE_FLOAT: fields->SetFloat(&msg, field, value + 0.5f); break;
        case FieldDescriptor::CPPTYPE_STRING: fields->SetString(&msg, field, "骑手-" + std::to_string(value)); break;
        // A single nested message, a bool or an enum ends up here too: the test fails by the
        // field's name instead of leaving it unset unnoticed.
        default: ADD_FAILURE() << "a field type the room schema does not use: " << field->full_name();
        }
    }
}

std::unique_ptr<Message> NewMessage(const Descriptor* type) {
    // The factory keeps the prototype; New() hands a fresh object to the caller, who has to delete
    // it, hence the unique_ptr.
    return std::unique_ptr<Message>(google::protobuf::MessageFactory::generated_factory()->GetPrototype(type)->New());
}

TEST(MessagesSchemaRoundTripTest, EveryMessageOfBothSchemasRoundTripsWithEveryFieldSet) {
    // One type of each schema is enough to reach its whole file descriptor, which lists the
    // top-level messages.
    const google::protobuf::FileDescriptor* FILES[] = {Messages::Event::descriptor()->file(),
                                                       Messages::SimpleRoomRoleInfo::descriptor()->file()};
    int checked = 0;
    for (const google::protobuf::FileDescriptor* file : FILES) {
        for (int i = 0; i < file->message_type_count(); ++i) {
            const Descriptor* type = file->message_type(i);
            SCOPED_TRACE(type->name());
            std::unique_ptr<Message> sent = NewMessage(type);
            FillEveryField(*sent, i);
            std::unique_ptr<Message> read = NewMessage(type);
            ASSERT_TRUE(read->ParseFromString(sent->SerializeAsString()));
            EXPECT_TRUE(MessageDifferencer::Equals(*read, *sent)) << read->DebugString();
            ++checked;
        }
    }
    // Guards against a loop that silently checks nothing. Adding or removing a top-level message
    // in either schema means changing these numbers.
    EXPECT_EQ(checked, 5 + 29);
}

TEST(MessagesSchemaRoundTripTest, EveryServerMessageTravelsUnderItsIdThroughTheFrame) {
    const char* IDS[] = {"0400", "0401", "0403", "0404", "0407", "0408", "0409", "0410", "0411",
                         "0412", "0413", "0414", "0415", "0416", "0417", "0418", "0419"};
    for (const char* id : IDS) {
        SCOPED_TRACE(id);
        // The server's type under the id is the one the client reads it as.
        Result<RoomPacket> blank = UDPClient::Read(UDPClient::Serialize(id, Messages::M0414_HeartbeatResp()));
        ASSERT_TRUE(blank);
        // The frame read above carried an unset message, which serialises to no bytes and so
        // parses as whatever type the id stands for. New() then gives an empty message of that
        // same type to fill, without a second table here.
        std::unique_ptr<Message> sent(blank->message->New());
        FillEveryField(*sent, 3);
        EXPECT_TRUE(sent->GetDescriptor()->name().ends_with("Resp"));
        EXPECT_TRUE(sent->GetDescriptor()->name().starts_with(std::string("M") + id + "_"));

        Result<RoomPacket> read = UDPClient::Read(UDPClient::Serialize(id, *sent));
        ASSERT_TRUE(read);
        EXPECT_EQ(read->id, id);
        EXPECT_TRUE(MessageDifferencer::Equals(*read->message, *sent));
    }
}

TEST(MessagesSchemaRoundTripTest, FramesMatchBytesWrittenOutByHand) {
    struct Case {
        const char* what;
        // Holds the whole frame that UDPClient::Serialize made, not the four digits; the loop
        // compares it with the expected bytes in frame.
        std::string id;
        std::string frame;
    };
    Messages::M0401_RoomEnterResp entered;
    entered.set_roomid("r1");
    entered.set_rolematchtime(25);
    entered.add_role()->set_roleid(7);
    Messages::M0400_RoomCadenceReq sample;
    sample.set_roomid("r");
    sample.set_roleid(7);
    sample.set_cadence(90);
    sample.set_speed(2.0);
    sample.set_drag(12);
    Messages::M0409_RoleAddressReq address;
    address.set_roomid("r1");
    address.set_roleid(7);
    // In each frame 0x0A 0x04 opens field 1 with the four id digits and 0x12 opens field 2 with
    // the length of the data. For 0401 that length is 0x0A: four bytes of room id, two of match
    // time and four of the member make ten.
    const Case CASES[] = {
        // roomId "r1"; roleMatchTime 25; one member {roleId 7}.
        {"0401", UDPClient::Serialize("0401", entered),
         WireBytes(
             {0x0A, 0x04, '0', '4', '0', '1', 0x12, 0x0A, 0x0A, 0x02, 'r', '1', 0x10, 0x19, 0x1A, 0x02, 0x08, 0x07})},
        // roomId "r"; roleId 7; cadence 90; speed 2.0 as a little-endian double; drag 12 under a two-byte key.
        {"0400", UDPClient::Serialize("0400", sample),
         WireBytes({0x0A, 0x04, '0',  '4',  '0',  '0',  0x12, 0x13, 0x0A, 0x01, 'r',  0x10, 0x07, 0x18,
                    0x5A, 0x29, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x40, 0x88, 0x01, 0x0C})},
        {"0409", UDPClient::Serialize("0409", address),
         WireBytes({0x0A, 0x04, 0x30, 0x34, 0x30, 0x39, 0x12, 0x06, 0x0A, 0x02, 0x72, 0x31, 0x10, 0x07})},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.id, c.frame);
    }
}

TEST(MessagesSchemaRoundTripTest, IdsOutsideTheTableAreRefusedByName) {
    // Gaps in the numbering, the number after the last one, and a known id one digit short or
    // long: the lookup must match the whole id, with no padding or prefix match.
    const char* IDS[] = {"0402", "0405", "0406", "409", "04090", "", "0420"};
    for (const char* id : IDS) {
        SCOPED_TRACE(id);
        Result<RoomPacket> read = UDPClient::Read(UDPClient::Serialize(id, Messages::M0409_RoleAddressResp()));
        ASSERT_FALSE(read);
        EXPECT_EQ(read.error().kind, Error::Kind::NotFound);
        EXPECT_EQ(read.error().message, id);
    }
}

} // namespace
