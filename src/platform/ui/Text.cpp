/*
 * Estimates how much room a label's text needs from its characters alone. Both preferred sizes
 * take the plain text, cut it at newlines and scale the result by the font size, so markup takes
 * no room while rich text is on. Nothing is cached, so each call measures the text again.
 */
#include "platform/ui/Text.h"

#include <algorithm>

#include "platform/ui/Utf8.h"

namespace {

// Width of one UTF-8 encoded line in units of the font size.
float LineWidth(std::string_view line) {
    float width = 0;
    // A bad subsequence is drawn as one U+FFFD, a full-width character.
    for (; !line.empty(); line.remove_prefix(Utf8::Next(line).length))
        width += Text::CharacterWidth(line);
    return width;
}

// The views point into the caller's string, which must outlive them. An empty text gives one empty
// line, and "a\n" gives two.
std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (true) {
        std::size_t newline = text.find('\n');
        lines.push_back(text.substr(0, newline));
        if (newline == std::string_view::npos)
            return lines;
        text.remove_prefix(newline + 1);
    }
}

} // namespace

void Text::SetText(std::string value) {
    if (value == content)
        return;
    content = std::move(value);
    SetVerticesDirty();
}

std::string Text::PlainText() const { return supportRichText ? RichText::Strip(content) : content; }

std::vector<RichText::Run> Text::Runs() const {
    if (supportRichText)
        return RichText::Parse(content);
    RichText::Run whole;
    whole.text = content;
    return {whole};
}

float Text::CharacterWidth(std::string_view sequence) {
    return !sequence.empty() && static_cast<unsigned char>(sequence.front()) < 0x80 ? 0.55f : 1.0f;
}

// The widest line decides: "abcd\nab" at size 20 gives 4 * 0.55 * 20 = 44.
float Text::preferredWidth() const {
    std::string plain = PlainText();
    float widest = 0;
    for (std::string_view line : Lines(plain))
        widest = std::max(widest, LineWidth(line));
    return widest * static_cast<float>(fontSize);
}

float Text::preferredHeight() const {
    std::string plain = PlainText();
    float lines = static_cast<float>(Lines(plain).size());
    return lines * static_cast<float>(fontSize) * 1.2f * lineSpacing;
}
