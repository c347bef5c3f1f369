/*
 * Turns room messages into proto3 bytes and back, and renders them as JSON text for the log.
 * Decoding fills a new message of the prototype's type and returns it in a Result, or an error
 * naming that type. The log path clones the message, masks the listed texts in the clone by
 * reflection and only then prints it, so the caller's message keeps its real values.
 */
#include "rooms/PackCodec.h"

#include <algorithm>
#include <array>
#include <memory>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/util/json_util.h>

namespace {

// Texts that name the account or the device (the heartbeat's and the bike sample's), and the
// texts riders and the server write (names, titles, picture addresses, messages), which would
// also break the colour tags of the log line.
constexpr std::array<std::string_view, 10> MASKED_FIELDS = {"uuid",     "sno",        "machineCode", "deviceUnionId",
                                                            "roleName", "pkRoleName", "winnerName",  "headIcon",
                                                            "newTitle", "message"};
constexpr const char* MASK = "***";

// The match is on the bare field name, so a listed name is masked in whichever message type
// declares it.
bool IsMasked(const google::protobuf::FieldDescriptor& field) {
    return std::find(MASKED_FIELDS.begin(), MASKED_FIELDS.end(), field.name()) != MASKED_FIELDS.end();
}

// Masks the texts in place, in nested members and lists too.
void Mask(google::protobuf::Message& msg) {
    const google::protobuf::Descriptor* type = msg.GetDescriptor();
    const google::protobuf::Reflection* fields = msg.GetReflection();
    for (int index = 0; index < type->field_count(); ++index) {
        const google::protobuf::FieldDescriptor* field = type->field(index);
        const bool isText = field->type() == google::protobuf::FieldDescriptor::TYPE_STRING;
        const bool isRecord = field->type() == google::protobuf::FieldDescriptor::TYPE_MESSAGE;
        // Repeated fields are split off first, because reflection's HasField and GetString accept
        // singular fields only.
        if (field->is_repeated()) {
            for (int item = 0; item < fields->FieldSize(msg, field); ++item) {
                if (isRecord)
                    Mask(*fields->MutableRepeatedMessage(&msg, field, item));
                else if (isText && IsMasked(*field))
                    fields->SetRepeatedString(&msg, field, item, MASK);
            }
        } else if (isRecord && fields->HasField(msg, field)) {
            // Only a submessage that is set is entered: MutableMessage would create an absent one,
            // which would then show up in the log.
            Mask(*fields->MutableMessage(&msg, field));
        } else if (isText && IsMasked(*field) && !fields->GetString(msg, field).empty()) {
            // An empty text stays empty, so the log still tells an identifier that was not sent
            // from a masked one.
            fields->SetString(&msg, field, MASK);
        }
    }
}

} // namespace

std::string PackCodec::Serialize(const google::protobuf::Message& msg) { return msg.SerializeAsString(); }

std::string PackCodec::Serializebytestring(const google::protobuf::Message& msg) { return msg.SerializeAsString(); }

Result<std::unique_ptr<google::protobuf::Message>>
PackCodec::DeserializeReal(const google::protobuf::Message& prototype, std::string_view bytes) {
    std::unique_ptr<google::protobuf::Message> parsed(prototype.New());
    // Empty input is valid proto3 and gives a message with its fields at their defaults; malformed
    // bytes end in the error.
    if (!parsed->ParseFromArray(bytes.data(), static_cast<int>(bytes.size())))
        return Error::BadData("undecodable " + prototype.GetDescriptor()->name());
    return parsed;
}

std::string PackCodec::LogText(const google::protobuf::Message& msg) {
    std::unique_ptr<google::protobuf::Message> shown(msg.New());
    shown->CopyFrom(msg);
    Mask(*shown);
    std::string text;
    google::protobuf::util::JsonPrintOptions options;
    // Keeps field names as the proto files spell them; the printer would otherwise turn a name
    // like room_id into roomId.
    options.preserve_proto_field_names = true;
    if (!google::protobuf::util::MessageToJsonString(*shown, &text, options).ok())
        return "{}";
    return text;
}
