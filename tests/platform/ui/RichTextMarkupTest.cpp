/*
 * Checks how markup in a string becomes runs of text with an optional colour, and what is left
 * when the tags are taken out. Parse, Strip and Escape are called directly with no engine behind
 * them, while the label test needs the engine fixture because it creates an object. Text that is
 * not a valid tag has to come through unchanged.
 */
#include <gtest/gtest.h>

#include "platform/ui/RichText.h"
#include "platform/ui/Text.h"
#include "support/EngineTest.h"

namespace {

class RichTextLabelTest : public EngineTest {};

TEST(RichTextMarkupTest, ColourTagsSplitTheTextIntoColouredRuns) {
    // The colour is given once as hex digits and once by name. The closing tag at the very end
    // leaves no empty fifth run.
    std::vector<RichText::Run> runs = RichText::Parse("速度 <color=#FF0000>12.5</color> km/h <color=yellow>快</color>");
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_EQ(runs[0].text, "速度 ");
    EXPECT_FALSE(runs[0].color);
    EXPECT_EQ(runs[1].text, "12.5");
    EXPECT_EQ(*runs[1].color, Color::Red());
    EXPECT_EQ(runs[2].text, " km/h ");
    EXPECT_EQ(runs[3].text, "快");
    EXPECT_EQ(*runs[3].color, Color::Yellow());
}

TEST(RichTextMarkupTest, StripShowsWhatTheRiderReads) {
    struct Case {
        const char* markup;
        const char* plain;
    };
    // A known tag disappears even when it is never closed, but a closing tag with no opening one
    // stays as text. An unknown colour makes both its opening and its closing tag plain text.
    // Between noparse tags everything is kept as written, and a colour may have eight hex digits.
    const Case CASES[] = {
        {"<color=yellow>开始比赛</color>, 1, 2", "开始比赛, 1, 2"},
        {"<b>bold</b> and <i><size=30>big</size></i>", "bold and big"},
        {"a < b and c > d", "a < b and c > d"},
        {"<color=nonsense>x</color>", "<color=nonsense>x</color>"},
        {"<b>unclosed", "unclosed"},
        {"</b>stray close", "</b>stray close"},
        {"<noparse><color=red></noparse>", "<color=red>"},
        {"<color=#00FF0080>half</color>", "half"},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.markup);
        EXPECT_EQ(RichText::Strip(c.markup), c.plain);
    }
}

TEST(RichTextMarkupTest, EscapedOutsideTextCannotAddTags) {
    // The second name holds a closing noparse tag, so merely wrapping names in noparse would let
    // the rest of it be read as markup.
    const char* NAMES[] = {"<color=red>Boss</color>", "a</noparse><color=red>x", "<b>", "<<>>", "plain 名字"};
    for (const char* name : NAMES) {
        SCOPED_TRACE(name);
        std::string shown = "<color=#33EBC2>" + RichText::Escape(name) + "</color> 邀请你";
        std::vector<RichText::Run> runs = RichText::Parse(shown);
        ASSERT_FALSE(runs.empty());
        EXPECT_EQ(RichText::Strip(shown), std::string(name) + " 邀请你");
        // The whole name stays in the colour its caller chose.
        EXPECT_EQ(runs[0].text, name);
        EXPECT_EQ(runs[0].color, Color::Parse("#33EBC2"));
    }
}

TEST_F(RichTextLabelTest, LabelsWithoutRichTextShowTheMarkupItself) {
    Text& label = AddObjectWith<Text>("Label");
    label.supportRichText = false;
    label.SetText("<color=red>x</color>");
    EXPECT_EQ(label.PlainText(), "<color=red>x</color>");
    // The text is not set again, so PlainText must follow the flag as it stands at the time of the
    // call.
    label.supportRichText = true;
    EXPECT_EQ(label.PlainText(), "x");
}

} // namespace
