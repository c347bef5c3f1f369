/*
 * Parses a material from JSON text. Parse errors pass through unchanged, and a name or shader of
 * the wrong type is ignored, whereas a malformed colour refuses the material.
 */
#include "platform/render/Material.h"

#include "platform/store/Json.h"

Result<Material> Material::Read(std::string_view text, const std::string& fallbackName) {
    Result<nlohmann::json> parsed = ParseJson(text);
    if (!parsed)
        return parsed.error();
    const nlohmann::json& record = *parsed;
    if (!record.is_object())
        return Error::BadData(fmt::format("material {} is no JSON object", fallbackName));
    Material material;
    // Set before the lookup so that later error messages have a name to show.
    material.name = fallbackName;
    if (auto name = record.find("name"); name != record.end() && name->is_string())
        material.name = name->get<std::string>();
    if (auto shader = record.find("shader"); shader != record.end() && shader->is_string())
        material.shader = shader->get<std::string>();
    // An absent colour leaves the default of four ones. Channel values are not limited to a range.
    if (auto color = record.find("color"); color != record.end()) {
        if (!color->is_array() || color->size() != 4)
            return Error::BadData(fmt::format("material {}: color is [r, g, b, a]", material.name));
        for (std::size_t i = 0; i < 4; ++i) {
            if (!(*color)[i].is_number())
                return Error::BadData(fmt::format("material {}: color is [r, g, b, a]", material.name));
            material.color[i] = (*color)[i].get<float>();
        }
    }
    return material;
}
