/*
 * Keeps one process-wide JSON object and answers typed reads from it. Load empties it first and
 * installs the new one only after reading, parsing and the object check have all succeeded, so a
 * failure leaves reads on their fallbacks. Lookups by key rely on the table being an object, even
 * when empty.
 */
#include "platform/android/Manifest.h"

#include <limits>

#include "platform/log/Log.h"
#include "platform/store/DataFolder.h"
#include "platform/store/Json.h"

namespace android {

namespace {

nlohmann::json& Entries() {
    static nlohmann::json entries = nlohmann::json::object();
    return entries;
}

// The pointer leads into the table itself, so it must not be kept across a Load or Clear.
const nlohmann::json* Find(const std::string& key) {
    auto found = Entries().find(key);
    return found == Entries().end() ? nullptr : &*found;
}

} // namespace

Result<void> Manifest::Load(const std::filesystem::path& file) {
    Clear();
    Result<std::string> text = Files::ReadText(file);
    if (!text) {
        Log::Error("manifest {} unreadable, using defaults: {}", file.string(), text.error().message);
        return text.error();
    }
    Result<nlohmann::json> parsed = ParseJson(*text);
    if (!parsed) {
        Log::Error("manifest {} damaged, using defaults: {}", file.string(), parsed.error().message);
        return parsed.error();
    }
    if (!parsed->is_object()) {
        Log::Error("manifest {} is not a JSON object, using defaults", file.string());
        return Error::BadData("manifest is not a JSON object");
    }
    Entries() = std::move(*parsed);
    return Ok{};
}

void Manifest::Clear() { Entries() = nlohmann::json::object(); }

bool Manifest::GetBool(const std::string& key, bool fallback) {
    const nlohmann::json* entry = Find(key);
    // Nothing is converted: a 0 or 1 is no boolean and gives the fallback.
    return entry && entry->is_boolean() ? entry->get<bool>() : fallback;
}

int Manifest::GetInt(const std::string& key, int fallback) {
    const nlohmann::json* entry = Find(key);
    if (!entry || !entry->is_number_integer())
        return fallback;
    // Unsigned entries are compared as unsigned, since a huge one read as signed could turn
    // negative and pass for a valid int. 3000000000 is above the int maximum and gives the
    // fallback.
    if (entry->is_number_unsigned()) {
        auto value = entry->get<std::uint64_t>();
        return value <= static_cast<std::uint64_t>(std::numeric_limits<int>::max()) ? static_cast<int>(value)
                                                                                    : fallback;
    }
    auto value = entry->get<std::int64_t>();
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return fallback;
    return static_cast<int>(value);
}

std::string Manifest::GetString(const std::string& key, const std::string& fallback) {
    const nlohmann::json* entry = Find(key);
    return entry && entry->is_string() ? entry->get<std::string>() : fallback;
}

} // namespace android
