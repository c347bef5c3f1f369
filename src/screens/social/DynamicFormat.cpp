/*
 * Turns a moment's kind number and comma-separated content into display text. Format picks a
 * builder from a table indexed by kind; the builder cuts the content into parts, resolves ids to
 * names through the configuration tables and fills the kind's template. Helpers answer missing or
 * unreadable values with empty text, so one bad part does not stop the others. Nothing is kept
 * between calls.
 */
#include "screens/social/DynamicFormat.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <optional>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "server/ConfigManager.h"
#include "server/FriendRecords.h"
#include "ui/CompositeFormat.h"
#include "ui/UITool.h"

namespace {

using Arguments = std::vector<CompositeFormat::Argument>;

// The content's parts, numbered from 1; an absent part is empty.
std::string PartOf(const std::string& content, std::size_t number) {
    // For "12,A+,7" and number 2, the first comma at index 2 moves the start to 3, the next comma
    // is at 5, and the result is "A+". Number 4 runs out of commas and gives an empty string.
    std::size_t start = 0;
    for (std::size_t at = 1; at < number; ++at) {
        const std::size_t comma = content.find(',', start);
        if (comma == std::string::npos)
            return {};
        start = comma + 1;
    }
    // In the last part no comma is found; the count is then huge and substr cuts it at the end of
    // the text.
    return content.substr(start, content.find(',', start) - start);
}

// Needed because from_chars accepts no leading space and the callers reject leftover characters.
// Only spaces are removed, not tabs or line breaks.
std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

std::optional<std::int64_t> WholeOf(std::string_view text) {
    text = Trimmed(text);
    std::int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be a number: " 12 " gives 12, while "12a", an empty text and a value too
    // large for 64 bits give nothing.
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::optional<double> NumberOf(std::string_view text) {
    text = Trimmed(text);
    double value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars also reads "inf" and "nan", which would make no sense as a duration, so only
    // finite values pass.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// The order of the arguments must match the placeholders in the kind's template. Without a
// template the whole text is empty.
std::string Filled(const FriendMomentData& moment, const Arguments& arguments) {
    ConfigManager* configs = ConfigManager::Instance();
    const Configs::DynamicConfig* kind = configs ? configs->GetDynamic(moment.dynamicType) : nullptr;
    return kind ? CompositeFormat::Format(kind->Template(), arguments) : std::string();
}

std::string RouteOf(const Configs::GameConfig* game) {
    const Configs::PathConfig* path = game ? game->Path() : nullptr;
    return path ? path->Name() : std::string();
}

// An id that is no whole number, an unknown course and a course without a path all give an empty
// name.
std::string CourseRoute(const std::string& id) {
    ConfigManager* configs = ConfigManager::Instance();
    const std::optional<std::int64_t> courseId = WholeOf(id);
    return configs && courseId ? RouteOf(configs->getCourse(*courseId)) : std::string();
}

std::string TrainingRoute(const std::string& id) {
    ConfigManager* configs = ConfigManager::Instance();
    const std::optional<std::int64_t> trainingId = WholeOf(id);
    return configs && trainingId ? RouteOf(configs->getTraining(*trainingId)) : std::string();
}

std::string TitleName(const std::string& id) {
    ConfigManager* configs = ConfigManager::Instance();
    const std::optional<std::int64_t> titleId = WholeOf(id);
    // The range is checked before narrowing; otherwise 4294967297 would wrap to 1 and show another
    // title's name.
    if (!configs || !titleId || *titleId < INT32_MIN || *titleId > INT32_MAX)
        return {};
    const Configs::TitleConfig* title = configs->GetTitle(static_cast<std::int32_t>(*titleId));
    return title ? title->Name() : std::string();
}

std::string LevelName(const std::string& id) {
    ConfigManager* configs = ConfigManager::Instance();
    const std::optional<std::int64_t> levelId = WholeOf(id);
    const Configs::GradeConfig* grade = configs && levelId ? configs->getGrade(*levelId) : nullptr;
    return grade ? grade->LevelName() : std::string();
}

// Equipment is looked up by a text key, so the id is trimmed but not parsed as a number.
std::string EquipName(const std::string& id) {
    ConfigManager* configs = ConfigManager::Instance();
    const Configs::EquipConfig* equip = configs ? configs->getEquipConfig(std::string(Trimmed(id))) : nullptr;
    return equip ? equip->name : std::string();
}

std::string TeamRaceTime(const std::string& content) {
    const std::optional<double> seconds = NumberOf(content);
    // The fraction is dropped, not rounded: "125.9" is formatted as 125 seconds, 00:02:05.
    return seconds ? DynamicFormat::TimeFormat(static_cast<std::int64_t>(*seconds)) : std::string();
}

std::string FormatCourse(const FriendMomentData& m) {
    return Filled(m, {CourseRoute(PartOf(m.content, 1)), DynamicFormat::CourseColor(PartOf(m.content, 2))});
}

// Part 1 is the training id and part 2 the seconds ridden; an unreadable duration leaves just its
// own placeholder empty.
std::string FormatFree(const FriendMomentData& m) {
    const std::optional<double> seconds = NumberOf(PartOf(m.content, 2));
    return Filled(m, {TrainingRoute(PartOf(m.content, 1)), seconds ? DynamicFormat::Duration(*seconds) : ""});
}

std::string FormatGrade(const FriendMomentData& m) {
    return Filled(m, {LevelName(PartOf(m.content, 1)), PartOf(m.content, 2)});
}

// The content goes in uncut, so commas in it are shown as they are.
std::string FormatWhole(const FriendMomentData& m) { return Filled(m, {m.content}); }

std::string FormatReward(const FriendMomentData& m) { return Filled(m, {EquipName(m.content)}); }

std::string FormatPartAndTitle(const FriendMomentData& m) {
    return Filled(m, {PartOf(m.content, 1), TitleName(PartOf(m.content, 2))});
}

std::string FormatOneGradeTitle(const FriendMomentData& m) { return Filled(m, {TitleName(m.content)}); }

// The only builder here with three parts: a plain value, a grade to colour and a title id.
std::string FormatEvaluateTitle(const FriendMomentData& m) {
    return Filled(
        m, {PartOf(m.content, 1), DynamicFormat::CourseColor(PartOf(m.content, 2)), TitleName(PartOf(m.content, 3))});
}

std::string Format4V4(const FriendMomentData& m) { return Filled(m, {TeamRaceTime(m.content)}); }

} // namespace

// Kinds 8, 10 and 12 (level, grade and champion titles) read alike, as do 5 and 6 and the two
// team-race kinds.
const std::array<DynamicFormat::Builder, DynamicFormat::KINDS> DynamicFormat::delegates = {
    nullptr,
    FormatCourse,
    FormatFree,
    FormatGrade,
    FormatWhole,
    FormatWhole,
    FormatWhole,
    FormatReward,
    FormatPartAndTitle,
    FormatOneGradeTitle,
    FormatPartAndTitle,
    FormatEvaluateTitle,
    FormatPartAndTitle,
    Format4V4,
    Format4V4,
};

std::string DynamicFormat::Format(const FriendMomentData& moment) {
    // The sign is tested first because a negative kind would become a huge index after the cast.
    // Kinds 1 to 14 pass; 0, 15 and above give empty text.
    if (moment.dynamicType <= 0 || static_cast<std::size_t>(moment.dynamicType) >= KINDS)
        return {};
    const Builder builder = delegates[static_cast<std::size_t>(moment.dynamicType)];
    return builder ? builder(moment) : std::string();
}

std::string DynamicFormat::CourseColor(const std::string& grade) {
    static constexpr std::pair<char, const char*> COLOURS[] = {
        {'E', "<color=#7DBEF5>"}, {'D', "<color=#FFED87>"}, {'C', "<color=#3BEE72>"},
        {'B', "<color=#00C6FF>"}, {'A', "<color=#BF7BFF>"}, {'S', "<color=#FF59F6>"},
    };
    // The table's order decides, not the letter's place in the text: "SA" takes the colour of A,
    // since A is tried before S. Without a known letter the result is empty and the grade itself
    // is not shown.
    for (const auto& [letter, colour] : COLOURS)
        if (grade.find(letter) != std::string::npos)
            return colour + grade + "</color>";
    return {};
}

std::string DynamicFormat::TimeFormat(std::int64_t seconds) {
    // Clamping keeps the conversion to int from wrapping on very large or very small values.
    return UITool::FormatTime(static_cast<int>(std::clamp<std::int64_t>(seconds, INT32_MIN, INT32_MAX)));
}

std::string DynamicFormat::Duration(double seconds) {
    const double hours = seconds / 3600;
    // 5400 s gives 1.5小时 and exactly 3600 s gives 1.0小时.
    if (hours >= 1)
        return fmt::format("{:.1f}小时", hours);
    // Whole minutes, rounded down: 3599 s gives 59分钟 and 59 s gives 0分钟.
    return std::to_string(static_cast<std::int64_t>(seconds) / 60) + "分钟";
}
