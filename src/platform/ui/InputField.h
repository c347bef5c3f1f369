#pragma once

#include <functional>
#include <string>

#include "platform/core/Ref.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UIEvent.h"

class Graphic;
class Text;

// A text entry. A tap focuses it; typed text is checked against the content type and the
// character limit (counted in characters, not bytes); leaving it ends the edit.
class InputField : public Selectable, public IPointerClickHandler {
public:
    enum class ContentType {
        Standard,
        Autocorrected,
        IntegerNumber,
        DecimalNumber,
        Alphanumeric,
        Name,
        EmailAddress,
        Password,
        Pin
    };
    enum class LineType { SingleLine, MultiLineSubmit, MultiLineNewline };

    Ref<Text> textComponent;
    Ref<Graphic> placeholder;
    ContentType contentType = ContentType::Standard;
    LineType lineType = LineType::SingleLine;
    int characterLimit = 0; // 0: no limit.
    bool readOnly = false;
    UIEvent<const std::string&> onValueChanged;
    UIEvent<const std::string&> onEndEdit;
    // Asked for each typed character after the content type: false refuses it.
    std::function<bool(char32_t)> onValidateInput;

    const std::string& text() const { return content; }
    // Replaces the text (cut to the limit); listeners of onValueChanged run when it changes.
    void SetText(std::string value);
    void SetTextWithoutNotify(std::string value);

    bool isFocused() const { return hasFocus; }
    void ActivateInputField();
    // Ends the edit: onEndEdit runs with the text.
    void DeactivateInputField();

    // Keyboard input while focused; characters the content type refuses are dropped.
    void InsertText(const std::string& typed);
    void Backspace();
    // The enter key: a new line in a multi-line field, otherwise the end of the edit.
    void Submit();

    void OnPointerClick(PointerEventData& data) override;

protected:
    void Awake() override;
    void OnDisable() override;

private:
    bool Accepts(char32_t character, const std::u32string& before) const;
    void Show();

    std::string content;
    bool hasFocus = false;
};
