/*
 * Holds the settings as one JSON object in memory, read at the first access and written back whole
 * when a setter runs or a key is deleted. Getters and setters reach it through Values, which does
 * the reading and sets a damaged file aside. Reload drops the object, and the next access starts
 * over with the file.
 */
#include "platform/store/Settings.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "platform/core/Saturating.h"
#include "platform/log/Log.h"
#include "platform/store/DataFolder.h"
#include "platform/store/JsonText.h"

namespace {

std::optional<nlohmann::json> values;

nlohmann::json& Values() {
    if (values)
        return *values;
    // Set before the file is read, so each failure below leaves an empty object to work with, and
    // the file is not tried again until Reload.
    values = nlohmann::json::object();
    Result<std::string> text = Files::ReadText(Settings::File());
    if (!text) {
        // Something that is no file in its place would block every save: it goes aside.
        if (text.error().kind == Error::Kind::BadData)
            (void)Files::SetAside(Settings::File(), text.error().message);
        return *values;
    }
    Result<nlohmann::json> parsed = JsonText::Parse(*text, "the file");
    if (!parsed)
        (void)Files::SetAside(Settings::File(), parsed.error().message + "; using defaults");
    else if (parsed->is_object())
        values = std::move(*parsed);
    else
        (void)Files::SetAside(Settings::File(), "not an object; using defaults");
    return *values;
}

// A failed write is only logged: the change stays in memory and goes out with the next save that
// succeeds, since the whole object is written each time.
void Save() {
    if (Result<void> written = Files::WriteAtomically(Settings::File(), Values().dump(2)); !written)
        Log::Error("settings not saved: {}", written.error().message);
}

// A stored value of another type counts as missing: nlohmann throws on the conversion, so
// GetString on a key that holds a number returns the fallback.
template<typename T> T Get(const std::string& key, T fallback) {
    const nlohmann::json& all = Values();
    auto found = all.find(key);
    if (found == all.end())
        return fallback;
    try {
        return found->get<T>();
    } catch (const nlohmann::json::exception&) {
        return fallback;
    }
}

template<typename T> void Set(const std::string& key, T value) {
    Values()[key] = value;
    Save();
}

} // namespace

namespace Settings {

int GetInt(const std::string& key, int fallback) {
    const nlohmann::json& all = Values();
    auto found = all.find(key);
    if (found == all.end() || !found->is_number())
        return fallback;
    // The file may hold any number; one past int's range reads as its nearest bound.
    if (found->is_number_unsigned())
        return Saturating::Cast<int>(found->get<std::uint64_t>());
    // nlohmann's is_number_integer is true for unsigned values too, so they have to be taken
    // before this: 2^63 read as a signed 64-bit integer would turn negative and end at the lowest
    // int instead of the highest.
    if (found->is_number_integer())
        return Saturating::Cast<int>(found->get<std::int64_t>());
    return Saturating::Cast<int>(found->get<double>());
}
float GetFloat(const std::string& key, float fallback) {
    const nlohmann::json& all = Values();
    auto found = all.find(key);
    if (found == all.end() || !found->is_number())
        return fallback;
    // A double past float's range has no float value: it reads as the nearest bound.
    constexpr double HIGHEST = std::numeric_limits<float>::max();
    return static_cast<float>(std::clamp(found->get<double>(), -HIGHEST, HIGHEST));
}
std::string GetString(const std::string& key, const std::string& fallback) { return Get<std::string>(key, fallback); }
bool HasKey(const std::string& key) { return Values().contains(key); }

void SetInt(const std::string& key, int value) { Set(key, value); }
void SetFloat(const std::string& key, float value) { Set(key, value); }
void SetString(const std::string& key, const std::string& value) { Set(key, value); }
// erase returns how many keys it removed, so deleting a missing key writes no file.
void DeleteKey(const std::string& key) {
    if (Values().erase(key) > 0)
        Save();
}

// Nothing is saved here: a change whose write failed is lost. References got from Values earlier
// dangle afterwards.
void Reload() { values.reset(); }
std::filesystem::path File() { return DataFolder::Path() / "settings.json"; }

} // namespace Settings
