#pragma once

#include <memory>
#include <string>
#include <vector>

#include "loading/ILoadTask.h"
#include "platform/core/Ref.h"
#include "screens/home/ProfileEditor.h"
#include "screens/home/Trie.h"

class Button;
class InputField;
class Text;
class ViewBinder;
struct TextAsset;

// The nickname editor ("LobbyUI" "ChangeNameUI"). Typing refuses punctuation and control
// characters; the end of an edit turns blocked words into the marker; saving sends the name.
// The blocked-word list is a text file of "LobbyUI", one word a line, read each time the editor
// opens; saving waits for it.
class ChangeNameUI final : public ProfileEditor {
public:
    static constexpr const char* WORDS_BUNDLE = "Prefabs/LobbyUI";
    static constexpr const char* WORDS_PATH = "Assets/Prefabs/LobbyUI/BlockedWords.txt";
    static constexpr const char* INVALID_NAME_TEXT = "请输入合法用户名";
    static constexpr const char* TAKEN_NAME_TEXT = "该昵称已存在，请重新输入";

    // Refused while typing, compared as character codes.
    static const std::vector<char32_t> InvalidFilePathNameChars;
    static const std::vector<char32_t> InvalidCustomChars;
    static bool IsRefusedWhileTyping(char32_t character);
    // The list file's words in file order: one a line, a line's surrounding blanks and empty lines left out.
    static std::vector<std::string> ReadWords(const std::string& text);

    Ref<InputField> input_name;
    Ref<Text> txt_tip;
    Ref<Button> btn_save;

    std::vector<std::string> words;
    std::unique_ptr<Trie> trie;
    std::string userName;

    void BindFields(ViewBinder& binder) override;

protected:
    void Start() override;
    void OnDestroy() override;
    Button* finishButton() const override { return btn_save.Get(); }
    void onFinish() override;
    std::string refusedText() const override { return TAKEN_NAME_TEXT; }

private:
    void onWordsLoaded(std::shared_ptr<const TextAsset> text, LoadTaskHandle handle);
    void onEndEdit(const std::string& text);
    void showTip(const std::string& text) const;
    std::string filtered(const std::string& text) const;
};
