/*
 * Splits plan names by walking the UTF-8 text character by character to a byte offset and cutting
 * there.
 */
#include "screens/home/CourseNameText.h"

#include "platform/ui/Utf8.h"

namespace CourseNameText {

namespace {

// The byte offset after `count` characters, or the text's size.
std::size_t OffsetOf(std::string_view text, std::size_t count) {
    // In "燃脂新手" each character takes three bytes, so count 2 gives offset 6: Head returns "燃脂" and
    // Tail "新手". The walk stops at the end of shorter texts.
    std::size_t offset = 0;
    for (std::size_t i = 0; i < count && offset < text.size(); ++i)
        offset += Utf8::Next(text.substr(offset)).length;
    return offset;
}

} // namespace

std::string Head(std::string_view text, std::size_t count) {
    return std::string(text.substr(0, OffsetOf(text, count)));
}

std::string Tail(std::string_view text, std::size_t from) { return std::string(text.substr(OffsetOf(text, from))); }

std::string TypeOf(std::string_view courseName) { return Head(courseName, 2); }

std::string DifficultyOf(std::string_view courseName) { return Tail(courseName, 2); }

} // namespace CourseNameText
