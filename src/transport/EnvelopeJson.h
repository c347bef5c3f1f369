#pragma once

#include <cstddef>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/core/Result.h"
#include "platform/store/JsonFields.h"
#include "platform/store/JsonText.h"

// Reading the members of the servers' reply envelopes, under the strict policy by default: an
// absent or null member keeps its default; a member of the wrong type is an error, so that a
// reply we misunderstand is reported instead of being taken for a default.
namespace EnvelopeJson {

// One member of a reply record; see JsonFields for the types a member takes.
template<typename T> Result<void> Read(const nlohmann::json& object, std::string_view key, T& target) {
    Result<void> read = JsonFields(object, "reply", FieldPolicy::Strict).Read(key, target).Finish();
    if (!read)
        return Error::BadReply(read.error().message);
    return Ok{};
}

// A list reply keeps at most this many records: those past it are skipped while the text is read,
// so that a list of any length the servers send holds no more than a page.
inline constexpr std::size_t MAX_LIST_RECORDS = 500;

enum class ListBound { Whole, Page };

// With Page, the list the envelope carries (its "data" array, or each array directly inside its
// "data" object) keeps its first MAX_LIST_RECORDS elements.
Result<nlohmann::json> ParseObject(std::string_view text, ListBound bound = ListBound::Whole);

// Parses a reply text and reads an envelope from it with read(object, envelope).
template<typename Envelope, typename Reader>
Result<Envelope> Decode(std::string_view text, Reader read, ListBound bound = ListBound::Whole) {
    Result<nlohmann::json> object = ParseObject(text, bound);
    if (!object)
        return object.error();
    Envelope envelope;
    if (Result<void> done = read(*object, envelope); !done)
        return Error::BadReply(done.error().message);
    return envelope;
}

} // namespace EnvelopeJson
