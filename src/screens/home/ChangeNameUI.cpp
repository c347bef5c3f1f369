/*
 * Takes a nickname, runs it through a blocked-word filter and saves it. Text passes three gates:
 * single characters while typing, whole words when the edit ends, and the words once more in
 * onFinish. Start blocks finishing and requests the word list; onWordsLoaded builds the trie and
 * opens finishing. Until then trie is null, which onEndEdit and onFinish take as not ready, and if
 * the list cannot be read it stays that way.
 */
#include "screens/home/ChangeNameUI.h"

#include <algorithm>
#include <sstream>

#include "loading/LoadedAssets.h"
#include "loading/ResourcesLoader.h"
#include "platform/core/GameObject.h"
#include "platform/core/Guarded.h"
#include "platform/log/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "platform/ui/ViewBinder.h"
#include "ui/UITool.h"

// Filled once by the lambda: four signs, the 32 control codes from 0 to 0x1F, among them tab and
// line feed, then five more signs, 41 codes in all.
const std::vector<char32_t> ChangeNameUI::InvalidFilePathNameChars = [] {
    std::vector<char32_t> codes = {U'"', U'<', U'>', U'|'};
    for (char32_t control = 0; control < 0x20; ++control)
        codes.push_back(control);
    codes.insert(codes.end(), {U':', U'*', U'?', U'\\', U'/'});
    return codes;
}();

// Some codes also stand in the set above, and 0x3001 occurs twice here; only membership is tested,
// so repeats change nothing.
const std::vector<char32_t> ChangeNameUI::InvalidCustomChars = {
    U'\'',  U'"',   U'~',   U'`',   U'!',   U'@',   U'#',   U'$',   U'%',   U'^',   U'&',   U'*',   U'(',   U')',
    U'+',   U'=',   U'>',   U'<',   U'|',   U'{',   U'}',   U'/',   U'\\',  U':',   U';',   U',',   U'?',   U' ',
    U'-',   U'.',   U'_',   0x2014, U'[',   U']',   0xFF01, 0xFFE5, 0x2026, 0xFF08, 0xFF09, 0x3010, 0x3011, 0x3001,
    0xFF1B, 0xFF1A, 0x2018, 0x201C, 0xFF0C, 0x3002, 0x300A, 0x300B, 0x3001, 0xFF1F, 0x00B7, 0x2019, 0x201D};

bool ChangeNameUI::IsRefusedWhileTyping(char32_t c) {
    const auto has = [c](const std::vector<char32_t>& set) {
        return std::find(set.begin(), set.end(), c) != set.end();
    };
    // One hit in either set is enough: '_' is in the second and is refused, while 'a' is in
    // neither and passes.
    return has(InvalidFilePathNameChars) || has(InvalidCustomChars);
}

std::vector<std::string> ChangeNameUI::ReadWords(const std::string& text) {
    std::vector<std::string> list;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // getline splits at the line feed only, so a file with CRLF line ends leaves a '\r' on
        // each word unless it is trimmed as a blank.
        const auto first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos)
            continue;
        const auto last = line.find_last_not_of(" \t\r");
        // Both ends are inclusive, hence the + 1: for two blanks, "foo bar", a blank and '\r',
        // first is 2 and last is 8, which gives 7 characters. Blanks inside a line stay part of
        // the word.
        list.push_back(line.substr(first, last - first + 1));
    }
    return list;
}

void ChangeNameUI::BindFields(ViewBinder& binder) {
    ProfileEditor::BindFields(binder);
    binder.Bind("input_name", input_name);
    binder.Bind("txt_tip", txt_tip);
    binder.Bind("btn_save", btn_save);
}

void ChangeNameUI::Start() {
    const AccountManager* accounts = AccountManager::Instance();
    const RoleInfo* role = accounts ? accounts->Current() : nullptr;
    if (Text* tip = txt_tip.Get())
        tip->gameObject().SetActive(false);
    if (InputField* field = input_name.Get()) {
        field->SetTextWithoutNotify(role ? role->userName : std::string());
        // The validator says whether a character is accepted, so the refusal test is negated.
        field->onValidateInput = [](char32_t c) { return !IsRefusedWhileTyping(c); };
        field->onEndEdit.AddListener([this](const std::string& text) { onEndEdit(text); });
    }
    UITool::AddButtonClickLisitener(btn_save.Get(), [this] { onFinish(); });
    // Saving waits for the list: a name is never sent unfiltered.
    setFinishAnswering(false);
    // Requested after finishing is blocked: if the list were answered at once, a block set later
    // would undo the release in onWordsLoaded.
    if (ResourcesLoader* loader = ResourcesLoader::Instance())
        loader->LoadAsset<TextAsset>(WORDS_BUNDLE, WORDS_PATH, Guarded(this, &ChangeNameUI::onWordsLoaded), true);
}

void ChangeNameUI::OnDestroy() {
    ProfileEditor::OnDestroy();
    words.clear();
    trie.reset();
}

void ChangeNameUI::onWordsLoaded(std::shared_ptr<const TextAsset> text, LoadTaskHandle) {
    if (!text) {
        Log::Error("ChangeNameUI: the blocked-word list {} could not be read; names cannot be saved", WORDS_PATH);
        return;
    }
    words = ReadWords(text->text);
    trie = std::make_unique<Trie>();
    trie->AddWords(words);
    Log::Info("ChangeNameUI: {} blocked words", words.size());
    // Released last, once the trie holds the whole list, because onFinish filters with it straight
    // away.
    setFinishAnswering(true);
}

// Both callers leave early while trie is null, so the unfiltered fallback does not reach them.
std::string ChangeNameUI::filtered(const std::string& text) const { return trie ? trie->Filter(text) : text; }

void ChangeNameUI::showTip(const std::string& text) const {
    if (Text* tip = txt_tip.Get()) {
        tip->SetText(text);
        tip->gameObject().SetActive(true);
    }
}

void ChangeNameUI::onEndEdit(const std::string& text) {
    InputField* field = input_name.Get();
    if (!field || !trie)
        return;
    const std::string result = filtered(text);
    // A name that comes back as nothing but the marker is cleared and the marker is shown as the
    // tip; any other result replaces the field's text, whether or not the filter changed it.
    if (result == Trie::MARKER) {
        field->SetTextWithoutNotify({});
        showTip(Trie::MARKER);
        return;
    }
    field->SetTextWithoutNotify(result);
}

void ChangeNameUI::onFinish() {
    InputField* field = input_name.Get();
    if (!field || !trie)
        return;
    // Blocked first so that a second tap cannot send the name twice. The invalid-name branch never
    // reaches save, so it has to lift the block itself.
    setFinishAnswering(false);
    const std::string result = filtered(field->text());
    if (result.empty() || result == Trie::MARKER) {
        field->SetTextWithoutNotify({});
        showTip(INVALID_NAME_TEXT);
        setFinishAnswering(true);
        return;
    }
    // The end of the edit has filtered the field already; the filtered text is what is sent.
    userName = result;
    // The lambda captures its own copy, so the request does not depend on the editor's userName
    // member.
    const std::string name = userName;
    save([name](AccountManager& accounts, AccountManager::InfoCallback reply, AccountManager::ErrorCallback error) {
        accounts.SetName(name, std::move(reply), std::move(error));
    });
}
