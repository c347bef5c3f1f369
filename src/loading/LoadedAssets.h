#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/assets/AssetType.h"
#include "platform/core/Result.h"
#include "platform/media/Sprite.h"
#include "platform/media/Texture.h"

// What the bundle loader makes of an asset's bytes. A type T can be loaded when AssetTraits<T>
// names the asset type it is stored as and decodes it; other subsystems may add traits for
// their own types in their own headers. Decoded assets are shared and immutable.

// The file name of an asset path without folders and extension ("Assets/A/b.png" -> "b").
std::string AssetStem(std::string_view path);

// A text or data table.
struct TextAsset {
    std::string name;
    std::string text;
};

// A view template: the JSON node tree of a screen, list item, effect or ride part. The loader
// only checks that it is a JSON object; building objects from it is the UI's template
// instantiation, which takes the tree as it stands. It is held as JSON text without the
// whitespace between tokens, since a parsed tree takes several times the text's memory and each
// reader converts it once into a form of its own (a view template, a render template) and keeps
// that.
struct ViewTemplateAsset {
    std::string path; // the asset path it was loaded from
    std::string name;
    std::string text; // a JSON object when decoded by the loader

    // The tree the text holds, parsed anew; a discarded value if the text is no JSON.
    nlohmann::json Root() const;
};

// An asset whose meaning belongs to the code that reads it (motion clips, materials, shaders,
// data records): its bytes as stored.
template<AssetType KIND> struct RawAsset {
    std::string path;
    std::string name;
    std::vector<std::byte> bytes;

    std::string_view Text() const { return {reinterpret_cast<const char*>(bytes.data()), bytes.size()}; }
};

using AnimationClipAsset = RawAsset<AssetType::AnimationClip>;
using MaterialAsset = RawAsset<AssetType::Material>;
using ShaderAsset = RawAsset<AssetType::Shader>;
using RecordAsset = RawAsset<AssetType::Record>;

// Specialised per loadable type: `static constexpr AssetType TYPE` and
// `static Result<std::shared_ptr<const T>> Decode(const std::string& path, std::span<const std::byte> bytes)`.
template<typename T> struct AssetTraits;

template<typename T>
concept LoadableAsset = requires(const std::string& path, std::span<const std::byte> bytes) {
    { AssetTraits<T>::TYPE } -> std::convertible_to<AssetType>;
    { AssetTraits<T>::Decode(path, bytes) } -> std::same_as<Result<std::shared_ptr<const T>>>;
};

template<> struct AssetTraits<Sprite> {
    static constexpr AssetType TYPE = AssetType::Sprite;
    // The whole picture, pivot in the centre, 100 pixels a unit.
    static Result<std::shared_ptr<const Sprite>> Decode(const std::string& path, std::span<const std::byte> bytes);
};

template<> struct AssetTraits<Texture> {
    static constexpr AssetType TYPE = AssetType::Texture;
    static Result<std::shared_ptr<const Texture>> Decode(const std::string& path, std::span<const std::byte> bytes);
};

template<> struct AssetTraits<TextAsset> {
    static constexpr AssetType TYPE = AssetType::TextAsset;
    static Result<std::shared_ptr<const TextAsset>> Decode(const std::string& path, std::span<const std::byte> bytes);
};

template<> struct AssetTraits<ViewTemplateAsset> {
    static constexpr AssetType TYPE = AssetType::ViewTemplate;
    static Result<std::shared_ptr<const ViewTemplateAsset>> Decode(const std::string& path,
                                                                   std::span<const std::byte> bytes);
};

template<AssetType KIND> struct AssetTraits<RawAsset<KIND>> {
    static constexpr AssetType TYPE = KIND;
    static Result<std::shared_ptr<const RawAsset<KIND>>> Decode(const std::string& path,
                                                                std::span<const std::byte> bytes) {
        return std::make_shared<const RawAsset<KIND>>(
            RawAsset<KIND>{path, AssetStem(path), std::vector<std::byte>(bytes.begin(), bytes.end())});
    }
};
