#pragma once

#include <array>
#include <cstdint>
#include <string>

struct FriendMomentData;

// The display text of a moment, built from its kind's template in the configuration tables and
// the values of its content. A missing template, entry or value leaves its part empty; the rest
// of the text still shows.
class DynamicFormat {
public:
    using Builder = std::string (*)(const FriendMomentData&);
    static constexpr std::size_t KINDS = 15; // slot 0 stays empty

    static std::string Format(const FriendMomentData& moment);
    // The grade letters wrapped in the colour of the first letter found (E, D, C, B, A, S).
    static std::string CourseColor(const std::string& grade);
    // "hh:mm:ss" of whole seconds, hours with as many digits as they need.
    static std::string TimeFormat(std::int64_t seconds);
    // Kind 2's duration: hours with one decimal from one hour on, else whole minutes.
    static std::string Duration(double seconds);

private:
    static const std::array<Builder, KINDS> delegates;
};
