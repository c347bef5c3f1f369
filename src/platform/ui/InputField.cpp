/*
 * Keeps the text as UTF-8 but edits it as UTF-32, so the limit and Backspace work on whole code
 * points. Typed input goes through Accepts and then SetText, which cuts, stores, shows and
 * announces it; text set from code skips Accepts. Typing needs focus, which ends with onEndEdit.
 */
#include "platform/ui/InputField.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Text.h"
#include "platform/ui/Utf8.h"

namespace {

bool IsDigit(char32_t c) { return c >= U'0' && c <= U'9'; }
bool IsLatinLetter(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'); }

std::u32string CutToLimit(std::u32string text, int limit) {
    if (limit > 0 && text.size() > static_cast<std::size_t>(limit))
        text.resize(static_cast<std::size_t>(limit));
    return text;
}

} // namespace

void InputField::Awake() { Show(); }

void InputField::OnDisable() {
    Selectable::OnDisable();
    // Disabling the field in the middle of an edit still delivers onEndEdit.
    if (hasFocus)
        DeactivateInputField();
}

void InputField::SetText(std::string value) {
    std::string cut = Utf8::Encode(CutToLimit(Utf8::Decode(value), characterLimit));
    // Compared after the cut: with a limit of 3, setting "abcd" over "abc" notifies nobody.
    if (cut == content)
        return;
    content = std::move(cut);
    Show();
    onValueChanged.Invoke(content);
}

void InputField::SetTextWithoutNotify(std::string value) {
    content = Utf8::Encode(CutToLimit(Utf8::Decode(value), characterLimit));
    Show();
}

void InputField::ActivateInputField() {
    if (IsInteractable())
        hasFocus = true;
}

void InputField::DeactivateInputField() {
    if (!hasFocus)
        return;
    // Cleared before the event, so a listener that deactivates the field again does not raise it
    // twice.
    hasFocus = false;
    onEndEdit.Invoke(content);
}

bool InputField::Accepts(char32_t c, const std::u32string& before) const {
    if (onValidateInput && !onValidateInput(c))
        return false;
    // Must come before the control character check, which would refuse the newline too.
    if (c == U'\n')
        return lineType == LineType::MultiLineNewline;
    if (c < 0x20)
        return false;
    switch (contentType) {
    case ContentType::IntegerNumber: return IsDigit(c) || (c == U'-' && before.empty());
    case ContentType::DecimalNumber:
        return IsDigit(c) || (c == U'-' && before.empty()) || (c == U'.' && before.find(U'.') == std::u32string::npos);
    case ContentType::Pin: return IsDigit(c);
    case ContentType::Alphanumeric: return IsDigit(c) || IsLatinLetter(c);
    case ContentType::EmailAddress: return c < 0x80 && c != U' ';
    default: return true;
    }
}

void InputField::InsertText(const std::string& typed) {
    if (!hasFocus || readOnly)
        return;
    std::u32string current = Utf8::Decode(content);
    for (char32_t c : Utf8::Decode(typed)) {
        if (characterLimit > 0 && current.size() >= static_cast<std::size_t>(characterLimit))
            break;
        // Each character is judged against those already accepted: "1.2.3" typed into an empty
        // DecimalNumber field leaves "1.23".
        if (Accepts(c, current))
            current.push_back(c);
    }
    // One call for the whole input, so listeners hear at most once.
    SetText(Utf8::Encode(current));
}

void InputField::Backspace() {
    if (!hasFocus || readOnly || content.empty())
        return;
    std::u32string current = Utf8::Decode(content);
    current.pop_back();
    SetText(Utf8::Encode(current));
}

void InputField::Submit() {
    if (!hasFocus)
        return;
    // The newline goes through InsertText, so the limit and onValidateInput apply to it as well.
    if (lineType == LineType::MultiLineNewline)
        InsertText("\n");
    else
        DeactivateInputField();
}

void InputField::OnPointerClick(PointerEventData&) { ActivateInputField(); }

void InputField::Show() {
    if (Text* label = textComponent.Get()) {
        bool isMasked = contentType == ContentType::Password || contentType == ContentType::Pin;
        // Only the label is masked; text() and the events carry the real content.
        label->SetText(isMasked ? std::string(Utf8::Length(content), '*') : content);
    }
    if (Graphic* hint = placeholder.Get())
        hint->SetEnabled(content.empty());
}
