/*
 * Turns one command-line text into a path, a fault and a repeat count, or into a refusal that
 * quotes the text and shows the format. Parse cuts the text from the outside in: the path before
 * "=", then the times after "@", then the kind and value around ":". ReadFault checks the value
 * for its kind, and Parse wraps its error in the full message.
 */
#include "standin/FaultSwitch.h"

#include <charconv>
#include <chrono>

namespace standin {

namespace {

// A whole decimal number from `lowest` to `highest`, nothing else in the text.
bool ReadNumber(std::string_view text, int lowest, int highest, int& number) {
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, number);
    // from_chars takes no leading space or plus sign and reports overflow as an error. The stop ==
    // end test refuses trailing characters: "50x" parses as 50 but stops before the "x".
    return error == std::errc() && stop == end && !text.empty() && number >= lowest && number <= highest;
}

// hasValue tells "status" from "status:". The first is told that it needs a code, the second that
// its empty value is not a number in range.
Outcome<Fault> ReadFault(std::string_view kind, std::string_view value, bool hasValue) {
    const auto needsValue = [&](std::string_view what) {
        return Outcome<Fault>::Failure(std::string(kind) + " needs :" + std::string(what));
    };
    int number = 0;
    // Fault::Stall and Fault::Silence would clamp a longer time without a word; checking against
    // the same limit here refuses it, so 30001 is an error and not 30000.
    const int longestStall = static_cast<int>(Fault::MAX_STALL.count());
    if (kind == "status") {
        if (!hasValue)
            return needsValue("CODE");
        if (!ReadNumber(value, 100, 599, number))
            return Outcome<Fault>::Failure("status code from 100 to 599, not \"" + std::string(value) + "\"");
        return Fault::Status(number);
    }
    if (kind == "stall" || kind == "silence") {
        if (!hasValue)
            return needsValue("MS");
        if (!ReadNumber(value, 0, longestStall, number))
            return Outcome<Fault>::Failure("milliseconds from 0 to " + std::to_string(longestStall) + ", not \"" +
                                           std::string(value) + "\"");
        const std::chrono::milliseconds duration(number);
        return kind == "stall" ? Fault::Stall(duration) : Fault::Silence(duration);
    }
    if (hasValue)
        return Outcome<Fault>::Failure(std::string(kind) + " takes no value");
    if (kind == "drop")
        return Fault::Drop();
    if (kind == "truncate")
        return Fault::Truncate();
    if (kind == "garbage")
        return Fault::Garbage();
    // Also reached by an empty kind, as in "/a=".
    return Outcome<Fault>::Failure("unknown kind \"" + std::string(kind) + "\"");
}

} // namespace

// For "/a=stall:20000@2" the path is "/a", the times are "2", and what is left, "stall:20000",
// splits into kind and value.
Outcome<FaultSwitch> FaultSwitch::Parse(std::string_view text) {
    const auto refused = [&](const std::string& why) {
        return Outcome<FaultSwitch>::Failure("--fault \"" + std::string(text) + "\": " + why + " (" + FORMAT + ")");
    };
    // The first "=" ends the path, so a path cannot contain one itself.
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos)
        return refused("no \"=\"");
    FaultSwitch parsed;
    parsed.path = std::string(text.substr(0, equals));
    if (parsed.path.empty() || parsed.path.front() != '/')
        return refused("the path starts with \"/\"");
    std::string_view rest = text.substr(equals + 1);
    // Without an "@" the repeat keeps the member's default, always. With one, something must
    // follow: "drop@" is refused, because an empty text is no count.
    if (const std::size_t at = rest.find('@'); at != std::string_view::npos) {
        const std::string_view times = rest.substr(at + 1);
        int count = 0;
        if (times == "always")
            parsed.repeat = FaultRepeat::Always();
        else if (ReadNumber(times, 1, 1'000'000, count))
            parsed.repeat = FaultRepeat::Times(count);
        else
            return refused("times is a count from 1 or \"always\", not \"" + std::string(times) + "\"");
        // The times must be cut off before the colon is looked for, or the value would read
        // "20000@2" and fail as a number.
        rest = rest.substr(0, at);
    }
    const std::size_t colon = rest.find(':');
    const bool hasValue = colon != std::string_view::npos;
    // Only the first colon splits, so "status:503:1" has the value "503:1", which is refused as a
    // number.
    Outcome<Fault> fault = ReadFault(rest.substr(0, colon), hasValue ? rest.substr(colon + 1) : std::string_view(),
                                     hasValue);
    if (!fault)
        return refused(fault.Error());
    parsed.fault = *fault;
    return parsed;
}

} // namespace standin
