#include "platform/store/JsonFields.h"

#include <utility>

#include <fmt/format.h>

#include "platform/log/Log.h"

namespace {

// Main thread only, like every decoding that logs.
std::string currentScope;
int problemCount = 0;

const nlohmann::json NO_OBJECT;

// What a value is, for the log line: its JSON type, and a number's value, which tells a number
// that does not fit its field from one of the wrong kind. Texts are never shown: they may be
// credentials or a server's words.
std::string Describe(const nlohmann::json& value) {
    if (value.is_number())
        return fmt::format("{} {}", value.type_name(), value.dump());
    return value.type_name();
}

} // namespace

FieldScope::FieldScope(std::string name)
    : previous(std::exchange(currentScope, std::move(name))), problemsBefore(problemCount) {}

FieldScope::~FieldScope() { currentScope = std::move(previous); }

const std::string& FieldScope::Current() { return currentScope; }

int FieldScope::Problems() const { return problemCount - problemsBefore; }

JsonFields::JsonFields(const nlohmann::json& value, std::string_view recordName, FieldPolicy readPolicy)
    : object(value), record(recordName), policy(readPolicy), isObject(value.is_object()) {
    if (!isObject)
        reportWrongType("", NO_INDEX, value, "an object");
}

JsonFields::JsonFields(FieldPolicy readPolicy) : object(NO_OBJECT), policy(readPolicy) {}

Result<void> JsonFields::Finish() const {
    if (failure)
        return *failure;
    return Ok{};
}

void JsonFields::reportWrongType(std::string_view member, std::size_t index, const nlohmann::json& value,
                                 std::string_view expected) {
    std::string name =
        record.empty() || member.empty() ? fmt::format("{}{}", record, member) : fmt::format("{}.{}", record, member);
    if (index != NO_INDEX)
        name += fmt::format("[{}]", index);
    const std::string where = currentScope.empty() ? name : fmt::format("{}: {}", currentScope, name);
    const std::string why = std::exchange(refusal, std::string());
    if (policy == FieldPolicy::Strict) {
        failure =
            Error::BadData(why.empty() ? fmt::format("{} is {} where {} belongs", where, value.type_name(), expected)
                                       : fmt::format("{} is of the wrong shape: {}", where, why));
        return;
    }
    ++problemCount;
    const std::string_view outcome = index == NO_INDEX ? "the default is kept" : "the entry is left out";
    if (why.empty())
        Log::Warn("{} is {} where {} belongs; {}", where, Describe(value), expected, outcome);
    else
        Log::Warn("{} is of the wrong shape; {}", where, outcome);
}
