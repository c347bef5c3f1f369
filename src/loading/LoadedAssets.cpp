/*
 * Turns the stored bytes of an asset into the shared, immutable object a load hands out. Each
 * Decode takes the asset path for the name and returns an error instead of an object when the
 * bytes do not fit the type. Sprites are built on the texture decoder, and view templates are
 * checked and kept as compact text that Root parses on demand.
 */
#include "loading/LoadedAssets.h"

#include <fmt/format.h>

#include "platform/media/ImageDecoder.h"
#include "platform/store/JsonText.h"

namespace {

// The view borrows the bytes, so whatever outlives the Decode call has to copy them, as the
// TextAsset decoder does.
std::string_view AsText(std::span<const std::byte> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

} // namespace

std::string AssetStem(std::string_view path) {
    if (std::size_t slash = path.find_last_of('/'); slash != std::string_view::npos)
        path.remove_prefix(slash + 1);
    // Only the last extension goes, so "a.b.png" gives "a.b"; a dot in first place is kept, so
    // ".png" stays ".png" and does not become empty.
    if (std::size_t dot = path.find_last_of('.'); dot != std::string_view::npos && dot > 0)
        path = path.substr(0, dot);
    return std::string(path);
}

Result<std::shared_ptr<const Texture>> AssetTraits<Texture>::Decode(const std::string& path,
                                                                    std::span<const std::byte> bytes) {
    Result<Texture> decoded = ImageDecoder::Decode(AsText(bytes));
    if (!decoded)
        return decoded.error();
    decoded->name = AssetStem(path);
    return std::make_shared<const Texture>(std::move(*decoded));
}

Result<std::shared_ptr<const Sprite>> AssetTraits<Sprite>::Decode(const std::string& path,
                                                                  std::span<const std::byte> bytes) {
    Result<std::shared_ptr<const Texture>> texture = AssetTraits<Texture>::Decode(path, bytes);
    if (!texture)
        return texture.error();
    auto sprite = std::make_shared<Sprite>();
    sprite->name = (*texture)->name;
    sprite->width = static_cast<float>((*texture)->width);
    sprite->height = static_cast<float>((*texture)->height);
    // Moved last, because the name and size above are read through the same pointer.
    sprite->texture = std::move(*texture);
    return std::shared_ptr<const Sprite>(std::move(sprite));
}

Result<std::shared_ptr<const TextAsset>> AssetTraits<TextAsset>::Decode(const std::string& path,
                                                                        std::span<const std::byte> bytes) {
    return std::make_shared<const TextAsset>(TextAsset{AssetStem(path), std::string(AsText(bytes))});
}

// The false turns exceptions off, so text that is no JSON gives a discarded value that the caller
// can test for.
nlohmann::json ViewTemplateAsset::Root() const { return nlohmann::json::parse(text, nullptr, false); }

Result<std::shared_ptr<const ViewTemplateAsset>>
AssetTraits<ViewTemplateAsset>::Decode(const std::string& path, std::span<const std::byte> bytes) {
    const std::string_view text = AsText(bytes);
    if (Result<void> valid = JsonText::Check(text, fmt::format("view template {}", path)); !valid)
        return valid.error();
    if (!JsonText::IsObjectText(text))
        return Error::BadData(fmt::format("view template {} is not a JSON object", path));
    return std::make_shared<const ViewTemplateAsset>(ViewTemplateAsset{path, AssetStem(path), JsonText::Compact(text)});
}
