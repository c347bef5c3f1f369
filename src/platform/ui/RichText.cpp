/*
 * Splits rich-text markup into runs of equally styled text. Parse scans for '<' and keeps a stack
 * of styles whose top applies to the text being read; ApplyTag pushes or pops it, and Append adds
 * text to the runs. Whatever ApplyTag refuses is kept as text, so malformed markup loses no
 * characters. Strip and Escape both rest on Parse's rules, so a change to the tags Parse accepts
 * affects them too.
 */
#include "platform/ui/RichText.h"

#include <charconv>

namespace {

constexpr std::string_view NOPARSE_OPEN = "<noparse>";
constexpr std::string_view NOPARSE_CLOSE = "</noparse>";

struct Style {
    std::optional<Color> color;
    bool isBold = false;
    bool isItalic = false;
    int size = 0;
    std::string tag; // The tag that opened this style.
};

// Applies one tag body ("color=red", "/b") to the style stack; false when it is no tag of ours.
bool ApplyTag(std::string_view body, std::vector<Style>& stack) {
    if (body.empty())
        return false;
    if (body.front() == '/') {
        std::string_view name = body.substr(1);
        // Only the innermost open tag can be closed: in "<b><i>x</b>" the end tag is refused and
        // shown. The size check keeps the base style on the stack, as Parse reads the top without
        // asking whether there is one.
        if (stack.size() <= 1 || stack.back().tag != name)
            return false;
        stack.pop_back();
        return true;
    }
    // Starts from a copy of the current style, so nested tags add to what surrounds them.
    Style next = stack.back();
    std::size_t equals = body.find('=');
    std::string_view name = body.substr(0, equals);
    std::string_view value = equals == std::string_view::npos ? std::string_view() : body.substr(equals + 1);
    // The length check keeps a lone quote from counting as both the opening and the closing one.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    if (name == "b" && equals == std::string_view::npos) {
        next.isBold = true;
    } else if (name == "i" && equals == std::string_view::npos) {
        next.isItalic = true;
    } else if (name == "color") {
        std::optional<Color> color = Color::Parse(value);
        if (!color)
            return false;
        next.color = color;
    } else if (name == "size") {
        int size = 0;
        auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), size);
        // The whole value must be a positive number: "12px" stops short of the end and is refused.
        // Zero is kept for the label's own size.
        if (error != std::errc() || end != value.data() + value.size() || size <= 0)
            return false;
        next.size = size;
    } else {
        return false;
    }
    next.tag = std::string(name);
    stack.push_back(std::move(next));
    return true;
}

void Append(std::vector<RichText::Run>& runs, const Style& style, std::string_view text) {
    if (text.empty())
        return;
    // Text in the same style as the last run joins it, so "a < b", read in three pieces, still
    // comes out as one run.
    if (!runs.empty()) {
        RichText::Run& last = runs.back();
        if (last.color == style.color && last.isBold == style.isBold && last.isItalic == style.isItalic &&
            last.size == style.size) {
            last.text += text;
            return;
        }
    }
    runs.push_back({std::string(text), style.color, style.isBold, style.isItalic, style.size});
}

} // namespace

namespace RichText {

std::vector<Run> Parse(std::string_view markup) {
    std::vector<Run> runs;
    std::vector<Style> stack(1);
    std::size_t at = 0;
    while (at < markup.size()) {
        std::size_t open = markup.find('<', at);
        if (open == std::string_view::npos) {
            Append(runs, stack.back(), markup.substr(at));
            break;
        }
        Append(runs, stack.back(), markup.substr(at, open - at));
        // Tested before ordinary tags, so that nothing inside is interpreted. A block that is
        // never closed runs to the end of the markup.
        if (markup.substr(open).starts_with(NOPARSE_OPEN)) {
            std::size_t start = open + NOPARSE_OPEN.size();
            std::size_t close = markup.find(NOPARSE_CLOSE, start);
            std::size_t end = close == std::string_view::npos ? markup.size() : close;
            Append(runs, stack.back(), markup.substr(start, end - start));
            at = close == std::string_view::npos ? markup.size() : close + NOPARSE_CLOSE.size();
            continue;
        }
        std::size_t close = markup.find('>', open + 1);
        std::size_t nextOpen = markup.find('<', open + 1);
        // Another '<' before the next '>' means this one opens no tag: in "a < b <i>c</i>" the
        // first is plain text and the second starts the italics.
        if (close == std::string_view::npos || (nextOpen != std::string_view::npos && nextOpen < close) ||
            !ApplyTag(markup.substr(open + 1, close - open - 1), stack)) {
            // Only the '<' is taken as text and scanning resumes right behind it, so a real tag
            // further on is still found.
            Append(runs, stack.back(), markup.substr(open, 1));
            at = open + 1;
            continue;
        }
        at = close + 1;
    }
    return runs;
}

std::string Strip(std::string_view markup) {
    std::string plain;
    for (const Run& run : Parse(markup))
        plain += run.text;
    return plain;
}

// A tag can start only at '<', so wrapping that one character is enough. "Tom<b>" becomes
// "Tom<noparse><</noparse>b>", which Parse reads back as "Tom<b>"; an end tag for noparse within
// the text is broken up the same way.
std::string Escape(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text) {
        if (c == '<')
            escaped += "<noparse><</noparse>";
        else
            escaped += c;
    }
    return escaped;
}

// Tags inside the text still apply, so text meant literally goes through Escape first.
std::string Colored(std::string_view text, const Color& color) {
    return "<color=" + color.ToHex() + ">" + std::string(text) + "</color>";
}

} // namespace RichText
