#include "base/ConfigJson.h"

#include <utility>

#include <fmt/format.h>

#include "platform/log/Log.h"

namespace Configs {

namespace {

// Main thread only, like every decoding of the configuration tables.
std::string currentTable = "(none)";
int problemCount = 0;

// What the value is, for the log line: the JSON type, and the number when it is one that did
// not fit its field.
std::string Describe(const nlohmann::json& value) {
    if (value.is_number())
        return std::string(value.type_name()) + " " + value.dump();
    return value.type_name();
}

// "Record.member", or the record alone for the record or list itself.
std::string Name(std::string_view record, std::string_view member) {
    return member.empty() ? std::string(record) : fmt::format("{}.{}", record, member);
}

} // namespace

DecodeScope::DecodeScope(std::string table)
    : previous(std::exchange(currentTable, std::move(table))), problemsBefore(problemCount) {}

DecodeScope::~DecodeScope() { currentTable = std::move(previous); }

const std::string& DecodeScope::Table() { return currentTable; }

int DecodeScope::Problems() const { return problemCount - problemsBefore; }

namespace detail {

void ReportBadMember(std::string_view record, std::string_view member, const nlohmann::json& value,
                     std::string_view expected) {
    ++problemCount;
    Log::Warn("config table {}: {} is {} where {} belongs; the default is kept", currentTable, Name(record, member),
              Describe(value), expected);
}

void ReportBadEntry(std::string_view record, std::string_view member, std::size_t index, const nlohmann::json& value,
                    std::string_view expected) {
    ++problemCount;
    Log::Warn("config table {}: {}[{}] is {} where {} belongs; the entry is left out", currentTable,
              Name(record, member), index, Describe(value), expected);
}

} // namespace detail

} // namespace Configs
