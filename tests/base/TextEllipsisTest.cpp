/*
 * Checks that a text is shortened by counting characters, not bytes, and that the result is always
 * valid UTF-8.
 */
#include <string>

#include <gtest/gtest.h>

#include "base/TextHelpers.h"
#include "platform/ui/Utf8.h"

namespace {

TEST(TextEllipsisTest, CutsBetweenWholeCharactersAndMarksOnlyLongerTexts) {
    struct Case {
        const char* what;
        std::string text;
        std::size_t shown;
        std::string expected;
    };
    // The dots come on top of the limit: "ab骑🚴cdé" has seven characters, so six stay and "..."
    // follows. In the cut sequence, five letters and one broken character make six, so no dots
    // appear.
    const Case CASES[] = {
        {"short ASCII", "Lin", 6, "Lin"},
        {"exactly six", "骑手小王子很", 6, "骑手小王子很"},
        {"seven three-byte characters", "骑手小王子很帅", 6, "骑手小王子很..."},
        {"four-byte characters", "🚴🚴🚴🚴🚴🚴🚴", 6, "🚴🚴🚴🚴🚴🚴..."},
        {"mixed widths", "ab骑🚴cdé", 6, "ab骑🚴cd..."},
        {"a cut sequence counts as one", std::string("abcde\xE9\xAA"), 6, "abcde\xEF\xBF\xBD"},
        {"empty", "", 6, ""},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        const std::string cut = TextHelpers::EllipsisAfter(c.text, c.shown);
        EXPECT_EQ(cut, c.expected);
        EXPECT_TRUE(Utf8::IsValid(cut)) << "no character is cut in two";
    }
}

} // namespace
