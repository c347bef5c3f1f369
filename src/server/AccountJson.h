#pragma once

#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/store/JsonFields.h"

// Reading account records from the servers' JSON and the save file, under the strict policy:
// an absent or null member keeps the record's value; a member of the wrong type throws
// nlohmann's error from the record's from_json, which the decoder turns into a failed result.
namespace AccountJson {

// Reads the members of one record with read(JsonFields&). A value that is no object reads as
// the record's defaults, so that a reply carrying a text where its record belongs still decodes.
template<typename Reader> void ReadRecord(const nlohmann::json& json, std::string_view record, Reader read) {
    if (!json.is_object())
        return;
    JsonFields fields(json, record, FieldPolicy::Strict);
    read(fields);
    ThrowIfFailed(fields.Finish(), json);
}

} // namespace AccountJson
