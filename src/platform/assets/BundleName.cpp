/*
 * Brings bundle names into their normal form and decides which names may serve as paths below the
 * bundle folder. Validate only judges and refuses capitals and spaces, so a raw name has to go
 * through Normalise first.
 */
#include "platform/assets/BundleName.h"

#include <algorithm>

#include "platform/assets/BundleFormat.h"

namespace {

// Ranges are spelled out, so the locale plays no part and the bytes of non-ASCII UTF-8 characters
// are refused.
bool IsNameCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.' || c == '+' || c == '@';
}

bool EqualsIgnoringCase(std::string_view left, std::string_view right) {
    // With both ends given, equal also returns false for texts of different length.
    return std::equal(left.begin(), left.end(), right.begin(), right.end(), [](char a, char b) {
        auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
        return lower(a) == lower(b);
    });
}

} // namespace

// "Ride Parts/A" becomes "ride_parts/a"; the result may still be invalid.
std::string BundleName::Normalise(std::string_view name) {
    std::string normalised(name);
    for (char& c : normalised) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c == ' ')
            c = '_';
    }
    return normalised;
}

Result<void> BundleName::Validate(std::string_view name) {
    auto invalid = [&](std::string_view why) {
        return Error::BadData("invalid bundle name \"" + std::string(name) + "\": " + std::string(why));
    };
    if (name.empty())
        return invalid("empty");
    if (name.size() > MAX_LENGTH)
        return invalid("too long");

    std::size_t segmentStart = 0;
    // The test includes the end of the name so that a trailing slash is caught: "a/" has size 2,
    // the second round starts at 2 and finds an empty segment. For "a/b" the start moves from 0 to
    // 2 to 4, and the loop ends.
    while (segmentStart <= name.size()) {
        std::size_t segmentEnd = name.find('/', segmentStart);
        if (segmentEnd == std::string_view::npos)
            segmentEnd = name.size();
        std::string_view segment = name.substr(segmentStart, segmentEnd - segmentStart);
        if (segment.empty())
            return invalid("empty folder segment");
        if (segment == "." || segment == "..")
            return invalid("relative folder segment");
        if (!std::all_of(segment.begin(), segment.end(), IsNameCharacter))
            return invalid("characters other than a-z 0-9 _ . + @ -");
        segmentStart = segmentEnd + 1;
    }

    // Case-insensitive file systems would put these on top of the manifest bundle or the list.
    if (EqualsIgnoringCase(name, BundleFormat::MANIFEST_BUNDLE_NAME) ||
        EqualsIgnoringCase(name, BundleFormat::DIGEST_LIST_NAME))
        return invalid("reserved name");
    return Ok{};
}
