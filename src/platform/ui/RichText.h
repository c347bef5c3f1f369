#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Color.h"

// The markup of rich-text labels: <color=#RRGGBB[AA]> or <color=name>, <b>, <i>, <size=N>,
// each closed by its end tag, and <noparse>...</noparse> for literal text. A tag that is not
// well formed is shown as it stands.
namespace RichText {

struct Run {
    std::string text;
    std::optional<Color> color; // None: the label's own colour.
    bool isBold = false;
    bool isItalic = false;
    int size = 0; // 0: the label's own size.
};

std::vector<Run> Parse(std::string_view markup);
// What a reader sees: the markup without its tags.
std::string Strip(std::string_view markup);
// Makes outside text (a rider's name) show literally, whatever tags it contains.
std::string Escape(std::string_view text);
// The text wrapped in a colour tag.
std::string Colored(std::string_view text, const Color& color);

} // namespace RichText
