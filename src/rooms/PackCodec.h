#pragma once

#include <memory>
#include <string>
#include <string_view>

#include <google/protobuf/message.h>

#include "platform/core/Result.h"

// The proto3 codec of the room messages: bare serialisation both ways, and the JSON text that
// the room client's log lines print. Stateless; main loop only.
class PackCodec {
public:
    static std::string Serialize(const google::protobuf::Message& msg);
    // The serialisation as the byte string that an envelope's data holds.
    static std::string Serializebytestring(const google::protobuf::Message& msg);
    // Parses all the bytes into a fresh message of the prototype's type.
    static Result<std::unique_ptr<google::protobuf::Message>>
    DeserializeReal(const google::protobuf::Message& prototype, std::string_view bytes);
    template<typename T> static Result<T> DeserializeReal(std::string_view bytes) {
        T parsed;
        if (!parsed.ParseFromArray(bytes.data(), static_cast<int>(bytes.size())))
            return Error::BadData("undecodable " + T::descriptor()->name());
        return parsed;
    }
    // The codec's JSON form with the account's and the device's identifiers masked, so that a
    // log line shows that they were sent without carrying them.
    static std::string LogText(const google::protobuf::Message& msg);
};
