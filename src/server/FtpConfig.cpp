/*
 * Turns a bike model's power table into rows of watts per cadence and finds the load level that
 * comes nearest to a wanted power. FtpGroup::Parse feeds the text to TableReader, which adds a row
 * to the group at the end of each array. A look-up first picks the row by cadence, then the level
 * within that row by watts. The last two functions name the table's local file and its address.
 */
#include "server/FtpConfig.h"

#include <charconv>
#include <cmath>
#include <optional>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "base/ConfigText.h"
#include "base/TextHelpers.h"
#include "platform/codec/Md5.h"
#include "platform/store/JsonText.h"

namespace Configs {

namespace {

// from_chars accepts neither leading blanks nor a plus sign, so both are removed first. The whole
// text must be a number: " +80 " gives 80, while "80W" gives nothing because parsing stops before
// the end. The finite check is needed because from_chars also reads "inf" and "nan".
std::optional<float> ReadReal(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    double value = 0;
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end || !std::isfinite(value))
        return std::nullopt;
    return static_cast<float>(value);
}

std::string WattText(const std::vector<float>& powers) { return fmt::format("[{}]", fmt::join(powers, ",")); }

// Walks the file's tokens: a member name sets the cadence, a value that reads as a real adds a
// power, the end of an array closes a row.
class TableReader final : public nlohmann::json_sax<nlohmann::json> {
public:
    explicit TableReader(FtpGroup& target) : group(target) {}

    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t value) override { return add(static_cast<float>(value)); }
    bool number_unsigned(number_unsigned_t value) override { return add(static_cast<float>(value)); }
    bool number_float(number_float_t value, const string_t&) override {
        if (std::isfinite(value))
            return add(static_cast<float>(value));
        return true;
    }
    // Powers may be written as text; a string that is no number is skipped and takes no level.
    bool string(string_t& value) override {
        if (std::optional<float> power = ReadReal(value))
            return add(*power);
        return true;
    }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override {
        // Depth is 0 only outside all brackets, so this marks a file whose outermost value is an
        // object.
        if (depth == 0)
            isObjectAtTop = true;
        ++depth;
        return true;
    }
    bool key(string_t& name) override {
        // A name that is no whole number gives cadence 0 and the reading goes on.
        cadence = ParseInt32(trimmed(name)).value_or(0);
        return true;
    }
    bool end_object() override {
        --depth;
        return true;
    }
    bool start_array(std::size_t) override {
        ++depth;
        return isObjectAtTop; // a file that is no object is refused at its first token
    }
    bool end_array() override {
        --depth;
        // Passing the group's own model gets the row through the model check in AddRecord. For
        // {"60":[50,"80"]} this adds cadence 60 with the powers 50 and 80.
        group.AddRecord(group.bikeMode, cadence, std::move(powers));
        cadence = 0;
        // A moved-from vector has no promised content, so it is cleared before the next row
        // collects into it.
        powers.clear();
        return true;
    }
    // The text kept here lets Parse tell broken JSON from a file refused because it does not start
    // with an object.
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& error) override {
        problem = fmt::format("at byte {}: {}", position, JsonText::Reason(error));
        return false;
    }

    bool IsObject() const { return isObjectAtTop; }
    const std::string& Problem() const { return problem; }

private:
    static std::string_view trimmed(std::string_view text) {
        while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
            text.remove_prefix(1);
        while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
            text.remove_suffix(1);
        return text;
    }
    bool add(float power) {
        powers.push_back(power);
        return true;
    }

    FtpGroup& group;
    std::int32_t cadence = 0;
    std::vector<float> powers;
    int depth = 0;
    bool isObjectAtTop = false;
    std::string problem;
};

} // namespace

// Members are initialised in the order of their declaration, so watt is written from powers before
// watts takes them away. Swapping the two declarations would leave watt without numbers.
FtpConfig::FtpConfig(std::string model, std::int32_t rowCadence, std::vector<float> powers)
    : bikeMode(std::move(model)), cadence(rowCadence), watt(WattText(powers)), watts(std::move(powers)) {}

// The old powers go first, so a watt text that is no array leaves the row empty, and GetLoadLevel
// then returns its fallback. Entries that are not numbers are skipped.
void FtpConfig::Calc() {
    watts.clear();
    Result<nlohmann::json> values = JsonText::Parse(watt, "the watt list");
    if (!values || !values->is_array())
        return;
    for (const nlohmann::json& value : *values) {
        if (value.is_number())
            watts.push_back(value.get<float>());
    }
}

// With watts 50, 80, 120 and 100 wanted, the distances are 50, 20, 20. The strict comparison keeps
// index 1, the earlier of the equal ones, and the result is level 2.
std::int32_t FtpConfig::GetLoadLevel(float wantedWatt, std::int32_t loadLevel) const {
    if (watts.empty())
        return loadLevel;
    std::size_t best = 0;
    for (std::size_t i = 1; i < watts.size(); ++i) {
        if (std::fabs(watts[i] - wantedWatt) < std::fabs(watts[best] - wantedWatt))
            best = i;
    }
    return static_cast<std::int32_t>(best + 1);
}

void FtpGroup::AddRecord(FtpConfig row) {
    if (row.bikeMode == bikeMode)
        ftps.push_back(std::move(row));
}

void FtpGroup::AddRecord(const std::string& model, std::int32_t rowCadence, std::vector<float> powers) {
    if (model == bikeMode)
        ftps.emplace_back(model, rowCadence, std::move(powers));
}

std::int32_t FtpGroup::GetLoadLevel(std::int32_t rowCadence, float wantedWatt, std::int32_t loadLevel) const {
    if (ftps.empty())
        return loadLevel;
    const auto distance = [rowCadence](const FtpConfig& row) {
        // Widened to 64 bits because the difference of two 32-bit cadences may not fit into 32
        // bits.
        return std::llabs(static_cast<long long>(row.cadence) - rowCadence);
    };
    const FtpConfig* best = &ftps.front();
    for (const FtpConfig& row : ftps) {
        if (distance(row) < distance(*best))
            best = &row;
    }
    return best->GetLoadLevel(wantedWatt, loadLevel);
}

Result<FtpGroup> FtpGroup::Parse(const std::string& model, std::string_view text) {
    FtpGroup group(model);
    TableReader reader(group);
    const bool isWhole = nlohmann::json::sax_parse(text, &reader);
    // A syntax error leaves a problem text; an array at the top stops the parse without one, and a
    // lone number or string parses whole but sets no object mark. The latter two end in the second
    // error.
    if (!isWhole && !reader.Problem().empty())
        return Error::BadData(fmt::format("the power table of {} is no JSON {}", model, reader.Problem()));
    if (!isWhole || !reader.IsObject())
        return Error::BadData(fmt::format("the power table of {} is no JSON object", model));
    return group;
}

std::string FtpFileName(std::string_view model) {
    std::string safe;
    bool isReduced = model.empty();
    for (char c : model) {
        // isalnum is undefined for negative values, which a plain char may hold for bytes outside
        // ASCII.
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) || c == '-' || c == '_') {
            safe += c;
        } else {
            safe += '_';
            isReduced = true;
        }
    }
    // A model "X 1" becomes "X_1-" plus eight digest characters, which tells it apart from a model
    // really named "X_1".
    if (isReduced)
        safe += "-" + Md5::OfText(model).substr(0, 8);
    return "FTP/" + safe + ".json";
}

std::string FtpUrl(std::string_view resourceRoot, std::string_view model) {
    return fmt::format("{}/ftp/{}.json", resourceRoot, TextHelpers::PercentEncode(model));
}

} // namespace Configs
