#pragma once

#include <cmath>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Result.h"

// How a record's reader treats a member of the wrong type. Under both, a member that is absent
// or null keeps the field's value.
enum class FieldPolicy {
    // The field keeps its value and one log line names the decode scope and the member (and of
    // the value only its type, or a number, never a text, which may be a credential or a
    // server's words); the rest is still read.
    Lenient,
    // The record fails with an error naming the scope and the member.
    Strict,
};

// Names what is being decoded (a table, a file) in the log lines and errors of the members that
// cannot be read; records read inside nlohmann's conversions cannot be handed it. Main thread
// only; scopes nest, the innermost names.
class FieldScope {
public:
    explicit FieldScope(std::string name);
    ~FieldScope();
    FieldScope(const FieldScope&) = delete;
    FieldScope& operator=(const FieldScope&) = delete;

    // The innermost scope's name, empty while none is open.
    static const std::string& Current();
    // Members logged under the lenient policy since this scope opened.
    int Problems() const;

private:
    std::string previous;
    int problemsBefore = 0;
};

class JsonFields;

// Records that declare their members with JSON_READ_FIELDS (or CONFIG_FIELDS) and are read from
// an object member by member.
template<typename T>
concept JsonFieldsRecord = requires(T& record, JsonFields& fields) {
    { T::JSON_RECORD_NAME } -> std::convertible_to<const char*>;
    record.ReadJsonFields(fields);
};

// Reads the members of one JSON object into a record's fields under one policy; nlohmann's
// exceptions stop here. A field takes a member of its own type only: a truth value, a whole
// number within the field's range (under Lenient also a number with a fraction, truncated), any
// number for a floating field, a text, a list (under Lenient its entries of the wrong type are
// left out, each logged), any JSON for a nlohmann::json field, or a record, which reads itself
// through its from_json with its own declaration's policy (one declared with JSON_READ_FIELDS
// only from an object). A value that is no object counts as the record itself being of the
// wrong type. Under Strict nothing more is read after the first failure.
class JsonFields {
public:
    // record names the record in lines and errors ("PathConfig"); the object must outlive this.
    JsonFields(const nlohmann::json& object, std::string_view record, FieldPolicy policy);

    template<typename T> JsonFields& Read(std::string_view key, T& field) {
        if (failure || !isObject)
            return *this;
        auto found = object.find(key);
        if (found != object.end() && !found->is_null())
            readMember(*found, field, key);
        return *this;
    }

    // Ok, or under Strict why the record failed.
    [[nodiscard]] Result<void> Finish() const;

    // Reads a whole value (not a member) into field as if it were a member called name.
    template<typename T>
    static Result<void> ReadValue(const nlohmann::json& value, T& field, std::string_view name, FieldPolicy policy) {
        JsonFields reader(policy);
        if (!value.is_null())
            reader.readMember(value, field, name);
        return reader.Finish();
    }

private:
    static constexpr std::size_t NO_INDEX = std::numeric_limits<std::size_t>::max();

    explicit JsonFields(FieldPolicy policy);

    template<typename T> struct IsVector : std::false_type {};
    template<typename T, typename A> struct IsVector<std::vector<T, A>> : std::true_type {};
    template<typename T> struct IsOptional : std::false_type {};
    template<typename T> struct IsOptional<std::optional<T>> : std::true_type {};

    template<typename T> static constexpr std::string_view ExpectedName() {
        if constexpr (IsOptional<T>::value)
            return ExpectedName<typename T::value_type>();
        else if constexpr (std::is_same_v<T, bool>)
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

    template<typename T> void readMember(const nlohmann::json& value, T& field, std::string_view member) {
        if (!convert(value, field, member) && !failure)
            reportWrongType(member, NO_INDEX, value, ExpectedName<T>());
    }

    // Reads value into field when it is of the field's type; false (field untouched) otherwise.
    // A failure inside a list (an entry under Strict) is recorded in failure.
    template<typename T> bool convert(const nlohmann::json& value, T& field, std::string_view member);

    template<typename Integer> bool convertInteger(const nlohmann::json& value, Integer& field) const;

    // One line (Lenient) or the failure (Strict) for a member, or a list entry at index, that
    // could not be read.
    void reportWrongType(std::string_view member, std::size_t index, const nlohmann::json& value,
                         std::string_view expected);

    const nlohmann::json& object;
    std::string_view record;
    FieldPolicy policy;
    bool isObject = false;
    std::optional<Error> failure;
    // Why a record's own conversion refused the last value; said only under Strict, since
    // nlohmann's reasons may quote what the record holds.
    std::string refusal;
};

template<typename Integer> bool JsonFields::convertInteger(const nlohmann::json& value, Integer& field) const {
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
    if (value.is_number_float() && policy == FieldPolicy::Lenient) {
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

template<typename T> bool JsonFields::convert(const nlohmann::json& value, T& field, std::string_view member) {
    if constexpr (std::is_same_v<T, nlohmann::json>) {
        field = value;
        return true;
    } else if constexpr (IsOptional<T>::value) {
        typename T::value_type inner{};
        if (!convert(value, inner, member))
            return false;
        field = std::move(inner);
        return true;
    } else if constexpr (std::is_same_v<T, bool>) {
        if (!value.is_boolean())
            return false;
        field = value.get<bool>();
        return true;
    } else if constexpr (std::is_integral_v<T>) {
        return convertInteger(value, field);
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!value.is_number())
            return false;
        // A number beyond the field's range has no value of it (the conversion would be undefined).
        const double number = value.get<double>();
        if (!std::isfinite(number) || std::fabs(number) > static_cast<double>(std::numeric_limits<T>::max()))
            return false;
        field = static_cast<T>(number);
        return true;
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!value.is_string())
            return false;
        field = value.get<std::string>();
        return true;
    } else if constexpr (IsVector<T>::value) {
        using Entry = typename T::value_type;
        if (!value.is_array())
            return false;
        T entries;
        entries.reserve(value.size());
        for (std::size_t i = 0; i < value.size() && !failure; ++i) {
            Entry entry{};
            if (convert(value[i], entry, member))
                entries.push_back(std::move(entry));
            else if (!failure)
                reportWrongType(member, i, value[i], ExpectedName<Entry>());
        }
        if (!failure)
            field = std::move(entries);
        return true;
    } else {
        // A record reads itself with its own declaration's policy; one declared member by member
        // is read from an object only.
        if constexpr (JsonFieldsRecord<T>) {
            if (!value.is_object())
                return false;
        }
        try {
            field = value.get<T>();
            return true;
        } catch (const nlohmann::json::exception& e) {
            refusal = e.what();
            return false;
        }
    }
}

// Fills a record declared with JSON_READ_FIELDS from a JSON object under the given policy.
template<JsonFieldsRecord T> Result<void> ReadFields(const nlohmann::json& value, T& record, FieldPolicy policy) {
    JsonFields fields(value, T::JSON_RECORD_NAME, policy);
    record.ReadJsonFields(fields);
    return fields.Finish();
}

// For a from_json hook: nlohmann's get<T> learns of a failed record only by its own exception,
// which DecodeJson and FromJson turn back into a Result.
inline void ThrowIfFailed(const Result<void>& read, const nlohmann::json& value) {
    if (!read)
        throw nlohmann::json::type_error::create(302, read.error().message, &value);
}

#define JSON_FIELDS_READ_MEMBER(member) .Read(#member, member)

// Declares, in a record's class body, its name and the reading of its members, each from the
// JSON member of its own name: ReadJsonFields(JsonFields&).
#define JSON_READ_FIELDS(Type, ...)                                                                                    \
public:                                                                                                                \
    static constexpr const char* JSON_RECORD_NAME = #Type;                                                             \
    void ReadJsonFields(JsonFields& fields) {                                                                          \
        fields NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(JSON_FIELDS_READ_MEMBER, __VA_ARGS__));                        \
    }
