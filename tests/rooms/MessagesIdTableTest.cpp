/*
 * Compares a hand-written table of room message ids with the message types that the protobuf
 * schemas really define. The types are looked up by name in the generated descriptor pool, first
 * from the table to the schema and then, by counting, from the schema back to the table. Further
 * tests fix the layout of the envelope and the options that both schema files share. A message
 * added to the room schema therefore needs a change here too.
 */
#include <string>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>
#include <gtest/gtest.h>

#include "rooms/Messages.h"

namespace {

using google::protobuf::Descriptor;
using google::protobuf::DescriptorPool;

// Every room message id with the type the client sends and the type the server sends under it
// (empty: nothing travels that way).
struct IdRow {
    const char* id;
    // May be empty, unlike the response: each row names a response, and the tests look it up and
    // count it without a check.
    const char* request;
    const char* response;
};

constexpr IdRow ID_TABLE[] = {
    {"0400", "M0400_RoomCadenceReq", "M0400_RoomCadenceResp"},
    {"0401", "M0401_RoomEnterReq", "M0401_RoomEnterResp"},
    {"0403", "", "M0403_RoomStartResp"},
    {"0404", "", "M0404_RoomOverResp"},
    {"0407", "", "M0407_RoomOkResp"},
    {"0408", "M0408_RoleReadyReq", "M0408_RoleReadyResp"},
    {"0409", "M0409_RoleAddressReq", "M0409_RoleAddressResp"},
    {"0410", "M0410_PkReq", "M0410_PkResp"},
    {"0411", "M0411_AnswerPkReq", "M0411_AcceptPkTimeoutResp"},
    {"0412", "", "M0412_RefusePkResp"},
    {"0413", "", "M0413_PkOverResp"},
    {"0414", "M0414_HeartbeatReq", "M0414_HeartbeatResp"},
    {"0415", "", "M0415_NoticePkResp"},
    {"0416", "M0416_CancelPkReq", "M0416_CancelPkResp"},
    {"0417", "", "M0417_RoleOverResp"},
    {"0418", "", "M0418_RoomCancelResp"},
    {"0419", "", "M0419_RoomInfoResp"},
};

const Descriptor* FindRoomMessage(const std::string& name) {
    // A name that the schema does not define gives null here, so a missing type shows up as a
    // failed test and not as a build error.
    return DescriptorPool::generated_pool()->FindMessageTypeByName("messages." + name);
}

void ExpectRoomMessage(const std::string& id, const std::string& name, const std::string& ending) {
    SCOPED_TRACE(name);
    const Descriptor* type = FindRoomMessage(name);
    // A fatal check leaves only this helper, so the caller goes on with the remaining rows of the
    // table.
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->file()->name(), "simpleroom.proto");
    // A backward search limited to position 0 can match only at the start, so this tests the
    // prefix: id "0400" requires a name that begins with "M0400_".
    EXPECT_EQ(name.rfind("M" + id + "_", 0), 0u);
    EXPECT_TRUE(name.ends_with(ending));
}

TEST(MessagesIdTableTest, EveryIdNamesItsMessagesInBothDirections) {
    for (const IdRow& row : ID_TABLE) {
        SCOPED_TRACE(row.id);
        if (*row.request != '\0')
            ExpectRoomMessage(row.id, row.request, "Req");
        ExpectRoomMessage(row.id, row.response, "Resp");
    }
}

TEST(MessagesIdTableTest, TheSchemaHoldsOnlyTheTabledRoomMessagesBesidesTheSharedRecordsAndTheExitPair) {
    const Descriptor* member = FindRoomMessage("SimpleRoomRoleInfo");
    ASSERT_NE(member, nullptr);
    // The room schema file is reached through one of its own messages, so its name is not needed
    // here.
    const google::protobuf::FileDescriptor* schema = member->file();
    int tabled = 0;
    // Each row counts once for its response and once more if it has a request: 17 responses and 8
    // requests make 25, so the schema must hold 29 messages.
    for (const IdRow& row : ID_TABLE)
        tabled += (*row.request != '\0') + 1;
    // The two shared records and the never-sent "0406" pair are the only messages outside the table.
    EXPECT_EQ(schema->message_type_count(), tabled + 4);
    EXPECT_NE(FindRoomMessage("SimpleRoleRunInfo"), nullptr);
    EXPECT_NE(FindRoomMessage("M0406_GameExitReq"), nullptr);
    EXPECT_NE(FindRoomMessage("M0406_GameExitResp"), nullptr);
}

TEST(MessagesIdTableTest, TheEnvelopeLivesInTheBaseSchema) {
    const Descriptor* event = Messages::Event::descriptor();
    EXPECT_EQ(event->full_name(), "messages.Event");
    EXPECT_EQ(event->file()->name(), "base.proto");
    EXPECT_EQ(event->file()->message_type_count(), 5);
    // Field numbers and types decide the bytes on the wire, so renumbering either field would
    // break every frame written out as hex in the tests of this folder.
    ASSERT_EQ(event->field_count(), 2);
    EXPECT_EQ(event->FindFieldByNumber(1)->name(), "id");
    EXPECT_EQ(event->FindFieldByNumber(1)->type(), google::protobuf::FieldDescriptor::TYPE_STRING);
    EXPECT_EQ(event->FindFieldByNumber(2)->name(), "data");
    EXPECT_EQ(event->FindFieldByNumber(2)->type(), google::protobuf::FieldDescriptor::TYPE_BYTES);
}

TEST(MessagesIdTableTest, BothSchemaFilesShareThePackageAndFileOptions) {
    const google::protobuf::FileDescriptor* FILES[] = {Messages::Event::descriptor()->file(),
                                                       Messages::SimpleRoomRoleInfo::descriptor()->file()};
    for (const google::protobuf::FileDescriptor* file : FILES) {
        SCOPED_TRACE(file->name());
        // The syntax matters for the wire too: under proto3 a plain scalar at its default value is
        // not written at all.
        EXPECT_EQ(file->syntax(), google::protobuf::FileDescriptor::SYNTAX_PROTO3);
        EXPECT_EQ(file->package(), "messages");
        // Neither schema imports another, so the envelope knows the room messages only as an id
        // and bytes.
        EXPECT_EQ(file->dependency_count(), 0);
        EXPECT_EQ(file->options().java_package(), "com.zumiro.messages");
        EXPECT_TRUE(file->options().java_multiple_files());
    }
}

} // namespace
