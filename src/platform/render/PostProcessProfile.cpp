/*
 * Reads a post-processing profile from JSON text. A table ties each effect's key to its switch and
 * number fields in the profile, and Effect fills the numbers and reports whether the member
 * exists. Errors gain the profile's name on the way out.
 */
#include "platform/render/PostProcessProfile.h"

#include <utility>
#include <vector>

#include <fmt/format.h>

#include "platform/store/Json.h"

namespace {

// The effect's member as an object, none when absent; an error when it is not an object or a
// listed number is not a number.
Result<const nlohmann::json*> Effect(const nlohmann::json& record, const char* key,
                                     const std::vector<std::pair<const char*, float*>>& numbers) {
    auto found = record.find(key);
    // A null pointer means the effect is absent, which is no error.
    if (found == record.end())
        return static_cast<const nlohmann::json*>(nullptr);
    if (!found->is_object())
        return Error::BadData(fmt::format("{} is no object", key));
    for (const auto& [name, target] : numbers) {
        auto number = found->find(name);
        // An absent number leaves the target at its default, so an empty bloom object turns bloom
        // on with intensity 0 and threshold 1.
        if (number == found->end())
            continue;
        if (!number->is_number())
            return Error::BadData(fmt::format("{}.{} is no number", key, name));
        *target = number->get<float>();
    }
    // Points into the parsed document, so it is valid only while that lives.
    return &*found;
}

} // namespace

Result<PostProcessProfile> PostProcessProfile::Read(std::string_view text, const std::string& name) {
    Result<nlohmann::json> parsed = ParseJson(text);
    if (!parsed)
        return Error::BadData(fmt::format("post-processing profile {}: {}", name, parsed.error().message));
    if (!parsed->is_object())
        return Error::BadData(fmt::format("post-processing profile {} is no JSON object", name));
    PostProcessProfile profile;
    profile.name = name;
    struct Entry {
        const char* key;
        bool* on;
        std::vector<std::pair<const char*, float*>> numbers;
    };
    // The entries point into the local profile, so it has to stay in place until the loop is done.
    // A new effect needs a row here besides its fields.
    const Entry entries[] = {
        {"bloom", &profile.bloom, {{"intensity", &profile.bloomIntensity}, {"threshold", &profile.bloomThreshold}}},
        {"colorGrading",
         &profile.colorGrading,
         {{"postExposure", &profile.postExposure}, {"saturation", &profile.saturation}}},
        {"vignette", &profile.vignette, {{"intensity", &profile.vignetteIntensity}}},
        {"motionBlur", &profile.motionBlur, {}}};
    // Presence alone switches an effect on. A value such as false is no object and refuses the
    // profile rather than switching the effect off.
    for (const Entry& entry : entries) {
        Result<const nlohmann::json*> effect = Effect(*parsed, entry.key, entry.numbers);
        if (!effect)
            return Error::BadData(fmt::format("post-processing profile {}: {}", name, effect.error().message));
        *entry.on = *effect != nullptr;
    }
    return profile;
}
