/*
 * Splits configuration texts into pieces and reads whole numbers from them. ParseIdList joins the
 * two: it cuts the text with SplitPieces, parses each piece, and logs and skips those that are no
 * number.
 */
#include "base/ConfigText.h"

#include <charconv>

#include "platform/log/Log.h"

namespace Configs {

// Empty pieces are dropped: "1,,2;" split at "," and ";" gives "1" and "2".
std::vector<std::string> SplitPieces(std::string_view text, std::initializer_list<std::string_view> separators) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t separatorLength = 0;
        for (std::string_view separator : separators) {
            // The first match in list order wins, so a longer separator must precede its own
            // prefix: with "-" ahead of "->", "1->2" gives "1" and ">2". An empty separator would
            // match everywhere with length 0 and hide those after it.
            if (!separator.empty() && text.substr(at, separator.size()) == separator) {
                separatorLength = separator.size();
                break;
            }
        }
        if (separatorLength == 0) {
            ++at;
            continue;
        }
        if (at > start)
            pieces.emplace_back(text.substr(start, at - start));
        at += separatorLength;
        start = at;
    }
    if (text.size() > start)
        pieces.emplace_back(text.substr(start));
    return pieces;
}

namespace {

template<typename Integer> std::optional<Integer> ParseWhole(std::string_view text) {
    // from_chars accepts a minus sign but no plus, so one leading plus is removed first.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    Integer value{};
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, value);
    // The whole text must be used up: "12a" and " 12" are refused, as is 3000000000 for 32 bits.
    if (text.empty() || error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

} // namespace

std::optional<std::int32_t> ParseInt32(std::string_view text) { return ParseWhole<std::int32_t>(text); }

std::optional<std::int64_t> ParseInt64(std::string_view text) { return ParseWhole<std::int64_t>(text); }

std::vector<std::int32_t> ParseIdList(std::string_view text, std::initializer_list<std::string_view> separators,
                                      std::string_view what) {
    std::vector<std::int32_t> ids;
    for (const std::string& piece : SplitPieces(text, separators)) {
        if (std::optional<std::int32_t> id = ParseInt32(piece))
            ids.push_back(*id);
        else
            Log::Warn("config: {} lists \"{}\", which is no id; it is left out", what, piece);
    }
    return ids;
}

} // namespace Configs
