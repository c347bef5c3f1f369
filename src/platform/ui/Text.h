#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Graphic.h"
#include "platform/ui/RichText.h"
#include "platform/ui/TextAnchor.h"

// A text label. It keeps the text with its markup, the font settings and the layout wishes;
// sizes are estimated from the character count (half the font size for Latin characters, the
// whole size for others), since nothing here shapes glyphs.
class Text : public Graphic {
public:
    std::string font = "Arial";
    int fontSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool supportRichText = true;
    float lineSpacing = 1;
    bool resizeTextForBestFit = false;
    int resizeTextMinSize = 10;
    int resizeTextMaxSize = 40;

    const std::string& text() const { return content; }
    void SetText(std::string value);
    // The text as the rider reads it (markup removed when rich text is on).
    std::string PlainText() const;
    // The coloured runs of the text; one run in the label's colour without rich text.
    std::vector<RichText::Run> Runs() const;

    // The width of the character that starts the sequence, in units of the font size.
    static float CharacterWidth(std::string_view sequence);

    float preferredWidth() const;
    float preferredHeight() const;

private:
    std::string content;
};
