/*
 * Checks decoding, length, validation, sanitizing and encoding of UTF-8 against tables of byte
 * strings and the code points they stand for. The first table feeds the same bytes to all these
 * functions, so they have to agree on what is malformed and on how many replacements it yields. A
 * second table follows single steps of Next, and the last test encodes numbers that are no scalar
 * values.
 */
#include <string>

#include <gtest/gtest.h>

#include "platform/ui/Utf8.h"

namespace {

constexpr char32_t BAD = Utf8::REPLACEMENT;

struct Case {
    const char* what;
    std::string bytes;
    std::u32string points; // one U+FFFD per maximal bad subsequence
};

// A bad subsequence is the longest start of a valid sequence, or else one byte. F0 9F 9A could
// still have become a character, so it yields one BAD; in ED A0 80 the A0 may not follow ED, so
// ED, A0 and 80 yield one each. Some literals are split because a hex escape swallows the hex
// digits behind it: "\xFFb" would be read as a single escape.
const Case CASES[] = {
    {"ascii", "abc", U"abc"},
    {"cjk", "骑行者", U"骑行者"},
    {"mixed widths", "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x9A\xB2", U"a\u00E9\u20AC\U0001F6B2"},
    {"largest code point", "\xF4\x8F\xBF\xBF", U"\U0010FFFF"},
    {"last before surrogates", "\xED\x9F\xBF", U"\uD7FF"},
    {"first after surrogates", "\xEE\x80\x80", U"\uE000"},
    {"overlong nul", "\xC0\x80", {BAD, BAD}},
    {"overlong 2-byte slash", "\xC1\xBF", {BAD, BAD}},
    {"overlong 3-byte", "\xE0\x80\xAF", {BAD, BAD, BAD}},
    {"overlong 3-byte largest", "\xE0\x9F\xBF", {BAD, BAD, BAD}},
    {"overlong 4-byte", "\xF0\x80\x80\xAF", {BAD, BAD, BAD, BAD}},
    {"overlong 4-byte largest", "\xF0\x8F\xBF\xBF", {BAD, BAD, BAD, BAD}},
    {"first surrogate", "\xED\xA0\x80", {BAD, BAD, BAD}},
    {"last surrogate", "\xED\xBF\xBF", {BAD, BAD, BAD}},
    {"surrogate pair", "\xED\xA0\xBD\xED\xB2\xA9", {BAD, BAD, BAD, BAD, BAD, BAD}},
    {"above 10FFFF", "\xF4\x90\x80\x80", {BAD, BAD, BAD, BAD}},
    {"lead F5", "\xF5\x80\x80\x80", {BAD, BAD, BAD, BAD}},
    {"lead FF",
     "a\xFF"
     "b",
     {U'a', BAD, U'b'}},
    {"lone continuation", "\x80", {BAD}},
    {"continuations",
     "a\x80\xBF"
     "b",
     {U'a', BAD, BAD, U'b'}},
    {"2-byte cut by the end", "a\xC3", {U'a', BAD}},
    {"3-byte cut by the end", "\xE9\xAA", {BAD}},
    {"4-byte cut by the end", "\xF0\x9F\x9A", {BAD}},
    {"3-byte cut by ascii",
     "\xE9\xAA"
     "x",
     {BAD, U'x'}},
    {"4-byte cut by a new lead", "\xF0\x9F\xE9\xAA\x91", {BAD, U'骑'}},
    {"cut sequence before cjk",
     "\xE8"
     "骑",
     {BAD, U'骑'}},
};

TEST(Utf8DecodeTest, DecodesWellFormedTextAndReplacesEachMaximalBadSubsequence) {
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Utf8::Decode(c.bytes), c.points);
        EXPECT_EQ(Utf8::Length(c.bytes), c.points.size());
        // This works as long as no well-formed case contains U+FFFD itself; such a case would be
        // taken for a malformed one.
        const bool isWellFormed = c.points.find(BAD) == std::u32string::npos;
        EXPECT_EQ(Utf8::IsValid(c.bytes), isWellFormed);
        const std::string sanitized = Utf8::Sanitize(c.bytes);
        EXPECT_TRUE(Utf8::IsValid(sanitized));
        // Sanitizing puts the same replacements into the bytes that decoding puts into the code
        // points, so both ways end in the same text.
        EXPECT_EQ(Utf8::Decode(sanitized), c.points);
        if (isWellFormed) {
            EXPECT_EQ(Utf8::Encode(c.points), c.bytes) << "well-formed text round-trips";
        }
    }
}

TEST(Utf8DecodeTest, NextStepsOverOneSequenceOrOneBadSubsequence) {
    struct Step {
        const char* what;
        std::string bytes;
        std::size_t length;
        bool isValid;
    };
    // The length tells a caller how far to advance. The cut emoji takes its 3 bytes and leaves the
    // "a" for the next step, while the surrogate gives up after ED, 1 byte.
    const Step STEPS[] = {
        {"ascii", "ab", 1, true},
        {"cjk", "骑行", 3, true},
        {"emoji", "\xF0\x9F\x9A\xB2", 4, true},
        {"overlong lead", "\xC0\x80", 1, false},
        {"surrogate", "\xED\xA0\x80", 1, false},
        {"cut 4-byte",
         "\xF0\x9F\x9A"
         "a",
         3, false},
        {"continuation", "\xBF", 1, false},
    };
    for (const Step& s : STEPS) {
        SCOPED_TRACE(s.what);
        const Utf8::Sequence next = Utf8::Next(s.bytes);
        EXPECT_EQ(next.length, s.length);
        EXPECT_EQ(next.isValid, s.isValid);
    }
}

TEST(Utf8DecodeTest, EncodesCodePointsThatAreNoScalarValuesAsReplacements) {
    // The bad values are both ends of the surrogate range, the first number above 10FFFF and the
    // largest 32-bit one. Each turns into EF BF BD, the encoding of U+FFFD.
    const std::u32string points = {U'a', 0xD800, 0xDFFF, 0x110000, 0xFFFFFFFF, U'骑'};
    EXPECT_EQ(Utf8::Encode(points), "a\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD骑");
}

} // namespace
