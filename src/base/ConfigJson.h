#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Result.h"

// Reading configuration records from the server's JSON. A member that is absent or null keeps
// its default; a member of the wrong type (a text where a number belongs, a number too large for
// its field, a list that is an object) keeps its default too, and one log line names the table,
// the record and the member, so one bad row never loses a whole table. Records declare their
// members with CONFIG_FIELDS, which also writes them back (fixtures, tests).
namespace Configs {

// Names the table being decoded in the log lines of the members that cannot be read. Main
// thread only; scopes nest, the innermost names the table.
class DecodeScope {
public:
    explicit DecodeScope(std::string table);
    ~DecodeScope();
    DecodeScope(const DecodeScope&) = delete;
    DecodeScope& operator=(const DecodeScope&) = delete;

    static const std::string& Table();
    // Members that could not be read since this scope opened.
    int Problems() const;

private:
    std::string previous;
    int problemsBefore = 0;
};

template<typename T> void ReadRecord(const nlohmann::json& object, T& record);

namespace detail {

void ReportBadMember(std::string_view record, std::string_view member, const nlohmann::json& value,
                     std::string_view expected);
void ReportBadEntry(std::string_view record, std::string_view member, std::size_t index, const nlohmann::json& value,
                    std::string_view expected);

template<typename T> struct IsVector : std::false_type {};
template<typename T, typename A> struct IsVector<std::vector<T, A>> : std::true_type {};

// Records carry CONFIG_FIELDS, which marks them with this alias.
template<typename T, typename = void> struct IsRecord : std::false_type {};
template<typename T> struct IsRecord<T, std::void_t<typename T::ConfigRecordTag>> : std::true_type {};

template<typename T> constexpr std::string_view ExpectedName() {
    if constexpr (std::is_same_v<T, bool>)
        return "a truth value";
    else if constexpr (std::is_integral_v<T>)
        return "an integer";
    else if constexpr (std::is_floating_point_v<T>)
        return "a number";
    else if constexpr (std::is_same_v<T, std::string>)
        return "a text";
    else if constexpr (IsVector<T>::value)
        return "a list";
    else
        return "an object";
}

// Reads one value into field when it has the field's type; false (field untouched) otherwise.
template<typename T>
bool ReadValue(const nlohmann::json& value, T& field, std::string_view record, std::string_view member);

template<typename Integer> bool ReadInteger(const nlohmann::json& value, Integer& field) {
    if (value.is_number_unsigned()) {
        const std::uint64_t number = value.get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(std::numeric_limits<Integer>::max()))
            return false;
        field = static_cast<Integer>(number);
        return true;
    }
    if (value.is_number_integer()) {
        const std::int64_t number = value.get<std::int64_t>();
        if (number < static_cast<std::int64_t>(std::numeric_limits<Integer>::min()) ||
            (number > 0 &&
             static_cast<std::uint64_t>(number) > static_cast<std::uint64_t>(std::numeric_limits<Integer>::max())))
            return false;
        field = static_cast<Integer>(number);
        return true;
    }
    if (value.is_number_float()) {
        // A whole number written with a fraction (3.0) is read truncated, within the field's range only.
        const double number = value.get<double>();
        if (!(number >= static_cast<double>(std::numeric_limits<Integer>::min()) &&
              number < static_cast<double>(std::numeric_limits<Integer>::max()) + 1.0))
            return false;
        field = static_cast<Integer>(number);
        return true;
    }
    return false;
}

template<typename T>
bool ReadValue(const nlohmann::json& value, T& field, std::string_view record, std::string_view member) {
    if constexpr (std::is_same_v<T, bool>) {
        if (!value.is_boolean())
            return false;
        field = value.get<bool>();
        return true;
    } else if constexpr (std::is_integral_v<T>) {
        return ReadInteger(value, field);
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!value.is_number())
            return false;
        field = value.get<T>();
        return true;
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!value.is_string())
            return false;
        field = value.get<std::string>();
        return true;
    } else if constexpr (IsVector<T>::value) {
        using Element = typename T::value_type;
        if (!value.is_array())
            return false;
        T entries;
        entries.reserve(value.size());
        for (std::size_t i = 0; i < value.size(); ++i) {
            Element entry{};
            if (ReadValue(value[i], entry, record, member))
                entries.push_back(std::move(entry));
            else
                ReportBadEntry(record, member, i, value[i], ExpectedName<Element>());
        }
        field = std::move(entries);
        return true;
    } else {
        static_assert(IsRecord<T>::value, "configuration members are numbers, texts, lists or records");
        if (!value.is_object())
            return false;
        T decoded{};
        ::Configs::ReadRecord(value, decoded);
        field = std::move(decoded);
        return true;
    }
}

template<typename T> void ReadMember(const nlohmann::json& object, const char* key, T& field, std::string_view record) {
    auto found = object.find(key);
    if (found == object.end() || found->is_null())
        return;
    if (!ReadValue(*found, field, record, key))
        ReportBadMember(record, key, *found, ExpectedName<T>());
}

} // namespace detail

// Fills a record from a JSON object member by member; a value that is no object leaves every
// default and is reported.
template<typename T> void ReadRecord(const nlohmann::json& object, T& record) {
    static_assert(detail::IsRecord<T>::value, "ReadRecord needs a record with CONFIG_FIELDS");
    if (!object.is_object()) {
        detail::ReportBadMember(T::CONFIG_RECORD_NAME, "", object, "an object");
        return;
    }
    record.ReadConfigFields(object);
}

// A list of records from a JSON array (entries that are no objects are left out and reported).
// A value that is absent, null or no array gives an empty list; only the last is reported.
template<typename T> std::vector<T> ReadList(const nlohmann::json& value, std::string_view what) {
    std::vector<T> entries;
    if (value.is_null())
        return entries;
    if (!detail::ReadValue(value, entries, what, ""))
        detail::ReportBadMember("the list of " + std::string(what), "", value, "a list");
    return entries;
}

// Decodes a whole text; a text that is no JSON is an error, anything else decodes leniently.
template<typename T> Result<T> DecodeRecord(std::string_view text) {
    nlohmann::json value = nlohmann::json::parse(text, nullptr, false);
    if (value.is_discarded())
        return Error::BadData("undecodable JSON");
    T record{};
    ReadRecord(value, record);
    return record;
}

} // namespace Configs

#define CONFIG_JSON_READ_MEMBER(member) ::Configs::detail::ReadMember(object, #member, member, CONFIG_RECORD_NAME);
#define CONFIG_JSON_WRITE_MEMBER(member) json[#member] = record.member;

// Declares the JSON members of a configuration record, in its class body: reading is lenient
// (see above), writing writes every member.
#define CONFIG_FIELDS(Type, ...)                                                                                       \
public:                                                                                                                \
    using ConfigRecordTag = void;                                                                                      \
    static constexpr const char* CONFIG_RECORD_NAME = #Type;                                                           \
    void ReadConfigFields(const nlohmann::json& object) {                                                              \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(CONFIG_JSON_READ_MEMBER, __VA_ARGS__))                                \
    }                                                                                                                  \
    friend void from_json(const nlohmann::json& object, Type& record) { ::Configs::ReadRecord(object, record); }       \
    friend void to_json(nlohmann::json& json, const Type& record) {                                                    \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(CONFIG_JSON_WRITE_MEMBER, __VA_ARGS__))                               \
    }
