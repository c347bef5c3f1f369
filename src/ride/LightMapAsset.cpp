/*
 * Turns a JSON lightmap record into an asset and pairs its textures for rendering. Read checks the
 * whole record first and returns an error at the first bad value; only then does it ask the
 * texture source for each path, so a refused record loads nothing. Lightmaps later joins the
 * colour and direction lists by index.
 */
#include "ride/LightMapAsset.h"

#include <fmt/format.h>

#include "platform/log/Log.h"
#include "platform/store/Json.h"

namespace {

// A missing or null key is an empty list, not an error; one entry that is no string fails the
// whole list.
Result<std::vector<std::string>> Paths(const nlohmann::json& record, const char* key) {
    std::vector<std::string> paths;
    auto found = record.find(key);
    if (found == record.end() || found->is_null())
        return paths;
    if (!found->is_array())
        return Error::BadData(fmt::format("{} is not a list", key));
    for (const nlohmann::json& item : *found) {
        if (!item.is_string())
            return Error::BadData(fmt::format("{} holds a value that is no asset path", key));
        paths.push_back(item.get<std::string>());
    }
    return paths;
}

} // namespace

Result<LightMapAsset> LightMapAsset::Read(std::string_view text, const TextureSource& textures) {
    Result<nlohmann::json> parsed = ParseJson(text);
    if (!parsed)
        return parsed.error();
    const nlohmann::json& record = *parsed;
    if (!record.is_object())
        return Error::BadData("a lightmap record is a JSON object");

    LightMapAsset asset;
    auto size = record.find("size");
    if (size == record.end() || !size->is_number_integer())
        return Error::BadData("size is not a whole number");
    asset.size = size->get<int>();
    if (asset.size < 0 || asset.size > MAX_LIGHTMAPS)
        return Error::BadData(fmt::format("size {} is outside 0..{}", asset.size, MAX_LIGHTMAPS));

    Result<std::vector<std::string>> colors = Paths(record, "lightmapColor");
    if (!colors)
        return colors.error();
    Result<std::vector<std::string>> directions = Paths(record, "lightmapDir");
    if (!directions)
        return directions.error();
    // Extra colour paths are accepted, but a shortage is not; directions may be fewer, since
    // Lightmaps fills the gap with null.
    if (colors->size() < static_cast<std::size_t>(asset.size))
        return Error::BadData(fmt::format("size {} with {} colour textures", asset.size, colors->size()));

    // Without the key the asset keeps its default mode; an explicit null is refused, unlike for
    // the lists.
    if (auto mode = record.find("lightmapsMode"); mode != record.end()) {
        if (*mode == "NonDirectional")
            asset.lightmapsMode = LightmapsMode::NonDirectional;
        else if (*mode == "CombinedDirectional")
            asset.lightmapsMode = LightmapsMode::CombinedDirectional;
        else
            return Error::BadData(fmt::format("unknown lightmapsMode {}", mode->dump()));
    }
    if (auto probes = record.find("lightProbes"); probes != record.end() && !probes->is_null()) {
        if (!probes->is_array())
            return Error::BadData("lightProbes is not a list");
        for (const nlohmann::json& probe : *probes) {
            if (!probe.is_array() || probe.size() != 3 || !probe[0].is_number() || !probe[1].is_number() ||
                !probe[2].is_number())
                return Error::BadData("a light probe is a position [x, y, z]");
            asset.lightProbes.push_back({probe[0].get<float>(), probe[1].get<float>(), probe[2].get<float>()});
        }
    }

    // A texture that cannot be found is kept as null so later ones hold their index: with the
    // second of three missing, the third is still at 2.
    auto take = [&](const std::string& path) -> std::shared_ptr<const Texture> {
        std::shared_ptr<const Texture> texture = textures ? textures(path) : nullptr;
        if (!texture)
            Log::Warn("lightmap texture {} is missing", path);
        return texture;
    };
    for (const std::string& path : *colors)
        asset.lightmapColor.push_back(take(path));
    for (const std::string& path : *directions)
        asset.lightmapDir.push_back(take(path));
    return asset;
}

// Returns exactly size entries. With size 2, three colours and one direction, the third colour is
// left out and the second entry has a null direction.
std::vector<LightmapData> LightMapAsset::Lightmaps() const {
    std::vector<LightmapData> maps;
    for (int i = 0; i < size; ++i) {
        const auto at = static_cast<std::size_t>(i);
        maps.push_back({at < lightmapColor.size() ? lightmapColor[at] : nullptr,
                        at < lightmapDir.size() ? lightmapDir[at] : nullptr});
    }
    return maps;
}
