#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Result.h"
#include "platform/store/JsonFields.h"
#include "platform/store/JsonText.h"

// Reading configuration records from the server's JSON, under the lenient policy: a member that
// is absent or null keeps its default; a member of the wrong type (a text where a number belongs,
// a number too large for its field, a list that is an object) keeps its default too, and one log
// line names the table, the record and the member, so one bad row never loses a whole table.
// Records declare their members with CONFIG_FIELDS, which also writes them back (fixtures, tests).
namespace Configs {

// Names the table being decoded in the log lines of the members that cannot be read. Main
// thread only; scopes nest, the innermost names the table.
class DecodeScope {
public:
    explicit DecodeScope(std::string table);

    // Members that could not be read since this scope opened.
    int Problems() const { return scope.Problems(); }

private:
    FieldScope scope;
};

// Fills a record from a JSON object member by member; a value that is no object leaves every
// default and is reported.
template<JsonFieldsRecord T> void ReadRecord(const nlohmann::json& object, T& record) {
    // The lenient policy reports and never fails.
    (void)ReadFields(object, record, FieldPolicy::Lenient);
}

// A list of records from a JSON array (entries that are no objects are left out and reported).
// A value that is absent, null or no array gives an empty list; only the last is reported.
template<typename T> std::vector<T> ReadList(const nlohmann::json& value, std::string_view what) {
    std::vector<T> entries;
    (void)JsonFields::ReadValue(value, entries, what, FieldPolicy::Lenient);
    return entries;
}

// Decodes a whole text; a text that is no JSON is an error, anything else decodes leniently.
template<typename T> Result<T> DecodeRecord(std::string_view text) {
    Result<nlohmann::json> value = JsonText::Parse(text, "the table");
    if (!value)
        return value.error();
    T record{};
    ReadRecord(*value, record);
    return record;
}

} // namespace Configs

#define CONFIG_JSON_WRITE_MEMBER(member) json[#member] = record.member;

// Declares the JSON members of a configuration record, in its class body: reading is lenient
// (see above), writing writes every member.
#define CONFIG_FIELDS(Type, ...)                                                                                       \
    JSON_READ_FIELDS(Type, __VA_ARGS__)                                                                                \
    friend void from_json(const nlohmann::json& object, Type& record) { ::Configs::ReadRecord(object, record); }       \
    friend void to_json(nlohmann::json& json, const Type& record) {                                                    \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(CONFIG_JSON_WRITE_MEMBER, __VA_ARGS__))                               \
    }
