#include "rooms/PackCodec.h"

#include <array>
#include <memory>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/util/json_util.h>

namespace {

// Texts that name the account or the device: the heartbeat's and the bike sample's.
constexpr std::array<std::string_view, 4> MASKED_FIELDS = {"uuid", "sno", "machineCode", "deviceUnionId"};
constexpr const char* MASK = "***";

} // namespace

std::string PackCodec::Serialize(const google::protobuf::Message& msg) { return msg.SerializeAsString(); }

std::string PackCodec::Serializebytestring(const google::protobuf::Message& msg) { return msg.SerializeAsString(); }

Result<std::unique_ptr<google::protobuf::Message>>
PackCodec::DeserializeReal(const google::protobuf::Message& prototype, std::string_view bytes) {
    std::unique_ptr<google::protobuf::Message> parsed(prototype.New());
    if (!parsed->ParseFromArray(bytes.data(), static_cast<int>(bytes.size())))
        return Error::BadData("undecodable " + prototype.GetDescriptor()->name());
    return parsed;
}

std::string PackCodec::LogText(const google::protobuf::Message& msg) {
    const google::protobuf::Descriptor* type = msg.GetDescriptor();
    const google::protobuf::Reflection* fields = msg.GetReflection();
    std::unique_ptr<google::protobuf::Message> shown;
    for (std::string_view name : MASKED_FIELDS) {
        const google::protobuf::FieldDescriptor* field = type->FindFieldByName(std::string(name));
        if (!field || field->type() != google::protobuf::FieldDescriptor::TYPE_STRING || field->is_repeated() ||
            fields->GetString(msg, field).empty())
            continue;
        if (!shown) {
            shown.reset(msg.New());
            shown->CopyFrom(msg);
        }
        fields->SetString(shown.get(), field, MASK);
    }
    std::string text;
    google::protobuf::util::JsonPrintOptions options;
    options.preserve_proto_field_names = true;
    if (!google::protobuf::util::MessageToJsonString(shown ? *shown : msg, &text, options).ok())
        return "{}";
    return text;
}
