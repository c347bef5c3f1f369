#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// What an asset in a bundle is; stored as one byte in the table of contents, so the
// values never change once released. The loader matches a request by path and type.
enum class AssetType : std::uint8_t {
    ViewTemplate = 1,  // JSON node tree of a screen, list item, effect or ride part
    Sprite = 2,        // image used whole as a UI sprite
    Texture = 3,       // image used as a texture
    TextAsset = 4,     // text or data table read as text
    AudioClip = 5,     // encoded sound
    AnimationClip = 6, // motion along a route and other clips
    Material = 7,
    Shader = 8,
    Scene = 9,     // a scene description; its path is also listed among the scene paths
    Record = 10,   // JSON data record (lightmap sets, far-clip planes, post-processing profiles)
    Manifest = 11, // the bundle manifest inside the manifest bundle
};

constexpr std::uint8_t ASSET_TYPE_FIRST = static_cast<std::uint8_t>(AssetType::ViewTemplate);
constexpr std::uint8_t ASSET_TYPE_LAST = static_cast<std::uint8_t>(AssetType::Manifest);

constexpr std::optional<AssetType> AssetTypeFromByte(std::uint8_t value) {
    if (value < ASSET_TYPE_FIRST || value > ASSET_TYPE_LAST)
        return std::nullopt;
    return static_cast<AssetType>(value);
}

constexpr std::string_view AssetTypeName(AssetType type) {
    switch (type) {
    case AssetType::ViewTemplate: return "ViewTemplate";
    case AssetType::Sprite: return "Sprite";
    case AssetType::Texture: return "Texture";
    case AssetType::TextAsset: return "TextAsset";
    case AssetType::AudioClip: return "AudioClip";
    case AssetType::AnimationClip: return "AnimationClip";
    case AssetType::Material: return "Material";
    case AssetType::Shader: return "Shader";
    case AssetType::Scene: return "Scene";
    case AssetType::Record: return "Record";
    case AssetType::Manifest: return "Manifest";
    }
    return "Unknown";
}
