#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Plan names are a type name followed by a difficulty name, two characters each ("燃脂新手").
// Cuts count whole UTF-8 characters, never bytes.
namespace CourseNameText {

constexpr const char* FAT_BURN = "燃脂";
constexpr const char* TALENT = "达人";
constexpr const char* NOVICE = "新手";

// The first count characters of the text (all of it when shorter).
std::string Head(std::string_view text, std::size_t count);
// The text from character `from` on (empty when shorter).
std::string Tail(std::string_view text, std::size_t from);
std::string TypeOf(std::string_view courseName);
std::string DifficultyOf(std::string_view courseName);

} // namespace CourseNameText
