#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ProfileScreensTest.h"
#include "platform/core/GameObject.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Utf8.h"
#include "screens/home/ChangeNameUI.h"
#include "screens/home/Trie.h"
#include "support/LogCapture.h"

namespace {

using namespace std::chrono_literals;

const char* const EDITOR = "ChangeNameUI";
const std::string MARKER = Trie::MARKER;

TEST(TrieFilterTest, ReplacesBlockedWordsTheFirstWordEndWinning) {
    struct Case {
        std::vector<std::string> words;
        const char* text;
        std::string filtered;
    };
    const std::vector<std::string> AB = {"ab", "abcd"};
    // With "ab" and "abcd" listed, "xabcdy" becomes x, marker, "cdy": the match ends at the first
    // complete word. Separators inside a match are swallowed with it, as "a-b" shows, and a blank
    // inside a listed word need not occur in the text. "aabc" shows that a failed start at the
    // first letter must not lose the match beginning at the second. An entry made of separators
    // alone, "-", blocks nothing.
    const Case CASES[] = {
        {AB, "xabcdy", "x" + MARKER + "cdy"},
        {AB, "a-b", MARKER},
        {AB, "a b", MARKER},
        {AB, "AB", "AB"},
        {AB, "xa", "xa"},
        {AB, "abx", MARKER + "x"},
        {{"abc"}, "abx", "abx"},
        {{"abc"}, "aabc", "a" + MARKER},
        {AB, "", ""},
        {{"傻瓜", "傻瓜蛋"}, "大傻瓜蛋", "大" + MARKER + "蛋"},
        {{"官方 客服"}, "我是官方客服", "我是" + MARKER},
        {{"ab"}, "🚴ab🚴", "🚴" + MARKER + "🚴"},
        {{"ab", "-"}, "-", "-"},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.text);
        Trie trie;
        trie.AddWords(c.words);
        EXPECT_EQ(trie.Filter(c.text), c.filtered);
    }
}

TEST(TrieFilterTest, WordCharactersAreDigitsAsciiLettersAndTheCjkBlock) {
    // The values sit on the edges of the block: 0x2E80 and 0x9FFF are inside, 0xA000 is just
    // outside. The fullwidth comma 0xFF0C and the emoji 0x1F6B4 count as separators for the
    // filter.
    const std::pair<char32_t, bool> CASES[] = {{U'0', true},   {U'9', true},    {U'a', true},     {U'Z', true},
                                               {U'_', false},  {U' ', false},   {0x2E80, true},   {0x9FFF, true},
                                               {0x4E2D, true}, {0xA000, false}, {0x1F6B4, false}, {0xFF0C, false}};
    for (const auto& [character, isWord] : CASES) {
        SCOPED_TRACE(static_cast<std::uint32_t>(character));
        EXPECT_EQ(Trie::IsWordCharacter(character), isWord);
    }
}

TEST(ChangeNameUITypingTest, RefusesPunctuationAndControlCharactersAndKeepsTheRest) {
    // This rule is not the negation of the word-character rule: the emoji 0x1F6B4 is no word
    // character, yet it may be typed. Blank and tab are refused here, so a rider cannot type them
    // between the letters of a blocked word.
    const std::pair<char32_t, bool> CASES[] = {{U' ', true},   {0xFF0C, true},  {0x3002, true},   {U'\t', true},
                                               {0x1F, true},   {U'"', true},    {U'/', true},     {U'_', true},
                                               {0x2014, true}, {0x00B7, true},  {0x201D, true},   {U'7', false},
                                               {U'x', false},  {0x4E2D, false}, {0x1F6B4, false}, {0x00E9, false}};
    for (const auto& [character, isRefused] : CASES) {
        SCOPED_TRACE(static_cast<std::uint32_t>(character));
        EXPECT_EQ(ChangeNameUI::IsRefusedWhileTyping(character), isRefused);
    }
    // The sizes are pinned because the cases above touch few entries, and a lost or added
    // character could otherwise go unnoticed.
    EXPECT_EQ(ChangeNameUI::InvalidFilePathNameChars.size(), 41u);
    EXPECT_EQ(ChangeNameUI::InvalidCustomChars.size(), 55u);
}

class NicknameEditorTest : public ProfileScreensTest {
protected:
    void SetUp() override {
        SignIn();
        ASSERT_NE(Open("LobbyUI", EDITOR, 0), nullptr);
        // The filter exists once the word list has been read. Typing earlier would make the
        // expected markers depend on timing. A fatal failure in SetUp keeps the test body from
        // running.
        ASSERT_TRUE(StepUntil([&] { return Screen(EDITOR)->GetComponent<ChangeNameUI>()->trie != nullptr; }, WAIT))
            << "the word list is read";
        ASSERT_TRUE(CanTap(EDITOR, "btn_save"));
    }

    // Needs the editor to be open, since nothing here is checked for null. Fetch the field anew
    // after a screen change instead of keeping the reference.
    InputField& Field() { return *Screen(EDITOR)->FindChild("input_name")->GetComponent<InputField>(); }

    // The rider empties the field and types.
    void Retype(const std::string& text) {
        Field().SetText({});
        // A failed assertion leaves this helper alone; the calling test carries on.
        ASSERT_TRUE(Type(EDITOR, "input_name", text));
    }
};

TEST_F(NicknameEditorTest, TypingAndTheEndOfTheEditFilterTheNameWithTheShippedList) {
    EXPECT_EQ(Field().text(), NAME);
    EXPECT_FALSE(IsShown(EDITOR, "txt_tip"));
    struct Case {
        const char* typed;
        std::string shown;
        const char* tip; // none: still hidden
    };
    // Rows without a tip require it to be hidden, so the row that raises it stands last and no row
    // relies on the tip disappearing again. That row also ends with an empty field, while other
    // blocked words just turn into the marker.
    const Case CASES[] = {
        {"骑 手,。!7", "骑手7", nullptr},
        {"小笨蛋呀", "小" + MARKER + "呀", nullptr},
        {"下载链接群里", MARKER + "群里", nullptr}, // the shorter of two listed words wins
        {"🚴风🌙", "🚴风🌙", nullptr},
        {"Sb", "Sb", nullptr}, // letters are compared exactly
        {"骑行外挂", "", "敏感词"},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.typed);
        Retype(c.typed);
        Step();
        EXPECT_EQ(Field().text(), c.shown);
        if (c.tip)
            EXPECT_EQ(TextOf(EDITOR, "txt_tip"), c.tip);
        else
            EXPECT_FALSE(IsShown(EDITOR, "txt_tip"));
    }
}

TEST_F(NicknameEditorTest, AnEmptyOrBlockedNameIsRefusedWithoutARequest) {
    for (const char* typed : {"", "笨蛋"}) {
        SCOPED_TRACE(typed);
        Retype(typed);
        // Typing has already filtered the blocked word, so the raw text is put back without the
        // change handlers. Saving therefore has to check the name itself.
        Field().SetTextWithoutNotify(typed); // saved before the end of the edit could empty it
        ASSERT_TRUE(Tap(EDITOR, "btn_save"));
        Step();
        EXPECT_EQ(TextOf(EDITOR, "txt_tip"), "请输入合法用户名");
        EXPECT_EQ(Field().text(), "");
        EXPECT_TRUE(CanTap(EDITOR, "btn_save"));
    }
    // A request would need time to arrive, so the count is read after a second of stepping;
    // checked at once, zero would prove little.
    StepFor(1s);
    EXPECT_EQ(ProfileUpdates(), 0u);
}

TEST_F(NicknameEditorTest, ATakenNameIsRefusedAndAFreeOneIsSavedWithoutEitherReachingTheLog) {
    // Capture starts before the first name is typed, so it covers the refused save as well as the
    // accepted one.
    LogCapture log;
    Retype(TAKEN_NAME);
    ASSERT_TRUE(Tap(EDITOR, "btn_save"));
    ASSERT_TRUE(StepUntil([&] { return Traced("toast: 该昵称已存在，请重新输入"); }, WAIT));
    // The transport shows the server's refusal as a dialog of its own as well.
    EXPECT_TRUE(Traced("dialog: 该昵称已存在，请重新输入 [确定]"));
    ASSERT_TRUE(Tap("ConfirmUI", "panel/btn_right"));
    StepFor(1.5s);
    EXPECT_NE(Screen(EDITOR), nullptr);
    EXPECT_TRUE(CanTap(EDITOR, "btn_save"));
    // A refusal must leave both copies of the name alone, the server's and the one held by the
    // app.
    EXPECT_EQ(StoredRole()["userName"], NAME);
    EXPECT_EQ(AccountManager::Instance()->Current()->userName, NAME);

    Retype("踏浪者");
    ASSERT_TRUE(Tap(EDITOR, "btn_save"));
    // The success toast differs from the refusal, so the earlier trace cannot satisfy this wait.
    ASSERT_TRUE(StepUntil([&] { return Traced("toast: 修改成功"); }, WAIT));
    EXPECT_TRUE(StepUntil([&] { return Screen("ChangeRoleInfoUI") != nullptr && Screen(EDITOR) == nullptr; }, WAIT));
    EXPECT_EQ(StoredRole()["userName"], "踏浪者");
    EXPECT_EQ(AccountManager::Instance()->Current()->userName, "踏浪者");
    for (const char* name : {NAME, TAKEN_NAME, "踏浪者"})
        EXPECT_EQ(log.CountContaining(name), 0) << name;
}

// A file that cannot be opened yields an empty text rather than an error, which is why both
// callers assert the number of words first.
std::vector<std::string> ShippedWords() {
    std::ifstream file(std::string(CYCLEGAME_SOURCE_ASSETS_DIR) + "/Prefabs/LobbyUI/BlockedWords.txt");
    std::stringstream text;
    text << file.rdbuf();
    return ChangeNameUI::ReadWords(text.str());
}

TEST(BlockedWordListTest, TheShippedListHasTheShapeOfTheListItStandsFor) {
    const std::vector<std::string> words = ShippedWords();
    ASSERT_EQ(words.size(), 1043u);
    std::map<std::string, int> counts;
    int cjk = 0;
    int ascii = 0;
    int upper = 0;
    int single = 0;
    int blanks = 0;
    for (const std::string& word : words) {
        SCOPED_TRACE(word);
        // Repeats are kept in the list and collapse here: 1043 entries give 965 distinct words, so
        // 78 are repeats.
        ++counts[word];
        const std::u32string characters = Utf8::Decode(word);
        // Must be fatal, because back() below is undefined on an empty string.
        ASSERT_GE(characters.size(), 1u);
        EXPECT_LE(characters.size(), 10u);
        EXPECT_TRUE(Trie::IsWordCharacter(characters.back())) << "no entry ends in a non-word character";
        cjk += std::any_of(characters.begin(), characters.end(), [](char32_t c) { return c >= 0x4E00 && c <= 0x9FFF; });
        const bool isAscii = std::all_of(characters.begin(), characters.end(), [](char32_t c) { return c < 0x80; });
        ascii += isAscii;
        upper += isAscii && std::any_of(word.begin(), word.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
        single += characters.size() == 1;
        blanks += word.find(' ') != std::string::npos;
    }
    EXPECT_EQ(counts.size(), 965u);
    EXPECT_EQ(std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })
                  ->second,
              3);
    // The two groups cannot overlap, and 1028 + 15 = 1043, so each entry either holds a CJK
    // ideograph or is pure ASCII.
    EXPECT_EQ(cjk, 1028);
    EXPECT_EQ(ascii, 15);
    EXPECT_EQ(upper, 10);
    EXPECT_EQ(single, 14);
    EXPECT_EQ(blanks, 2);
    int prefixes = 0;
    for (auto it = counts.begin(); it != counts.end(); ++it) {
        // Looking at one neighbour is enough, as the extensions of a word directly follow it in
        // sorted order. This counts words that have an extension, not pairs: "ab", "abc", "abd"
        // would add one.
        auto next = std::next(it); // sorted: a word's extensions follow it
        prefixes += next != counts.end() && next->first.starts_with(it->first);
    }
    EXPECT_EQ(prefixes, 46);
}

TEST(BlockedWordListTest, TheShippedListIsOneWordALineWithPrefixesAndABlank) {
    const std::vector<std::string> words = ShippedWords();
    ASSERT_GE(words.size(), 10u);
    Trie trie;
    trie.AddWords(words);
    for (const std::string& word : words) {
        SCOPED_TRACE(word);
        // Equality would be too strict: a listed word that begins with a shorter listed one is cut
        // at the shorter, leaving its tail after the marker.
        EXPECT_TRUE(trie.Filter(word).starts_with(MARKER)) << "every word of the list is blocked on its own";
    }
}

} // namespace
