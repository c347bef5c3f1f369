/*
 * Supplies the bundle tests with fixed sample assets, the bundles built from them and the means to
 * damage them. SampleBundleLayout walks the same assets in the same order as BuildSampleBundle to
 * work out where fields lie, so a change to one, or to the file format, needs the other changed
 * too. Poke then overwrites a field at such a position.
 */
#include "BundleSamples.h"

#include <cassert>
#include <fstream>

#include "platform/assets/BundleFormat.h"
#include "platform/assets/BundleWriter.h"

Bytes BytesOf(std::string_view text) {
    Bytes bytes;
    for (char c : text)
        bytes.push_back(static_cast<std::byte>(c));
    return bytes;
}

void WriteFile(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

const std::vector<SampleAsset>& SampleAssets() {
    // Built once on first use and then shared, so the returned reference stays valid for later
    // calls.
    static const std::vector<SampleAsset> ASSETS = [] {
        Bytes picture;
        for (int value = 0; value < 256; ++value)
            picture.push_back(static_cast<std::byte>(value));
        return std::vector<SampleAsset>{
            {"Assets/Prefabs/Role/RoleSkin.prefab", AssetType::ViewTemplate, BytesOf(R"({"name":"RoleSkin"})")},
            {"Assets/Prefabs/Role/empty.txt", AssetType::TextAsset, {}},
            {"Assets/Prefabs/Role/icon.png", AssetType::Sprite, picture},
        };
    }();
    return ASSETS;
}

Bytes BuildBundle(const std::string& name, const std::vector<SampleAsset>& assets) {
    BundleWriter writer(name);
    for (const SampleAsset& asset : assets) {
        // The call stands outside the assert because NDEBUG removes asserts with everything in
        // them. The attribute silences the warning about the then unused result.
        [[maybe_unused]] Result<void> added = writer.AddAsset(asset.path, asset.type, asset.content);
        assert(added);
    }
    Result<Bytes> bytes = writer.Build();
    assert(bytes);
    return std::move(*bytes);
}

Bytes BuildSampleBundle() {
    BundleWriter writer{std::string(SAMPLE_NAME)};
    for (const SampleAsset& asset : SampleAssets()) {
        [[maybe_unused]] Result<void> added = writer.AddAsset(asset.path, asset.type, asset.content);
        assert(added);
    }
    [[maybe_unused]] Result<void> added = writer.AddDependency(std::string(SAMPLE_DEPENDENCY));
    assert(added);
    Result<Bytes> bytes = writer.Build();
    assert(bytes);
    return std::move(*bytes);
}

SampleLayout SampleBundleLayout() {
    using namespace BundleFormat;
    SampleLayout layout;
    std::size_t at = HEADER_SIZE;
    layout.nameLength = at;
    at += STRING_LENGTH_SIZE + SAMPLE_NAME.size();
    for (const SampleAsset& asset : SampleAssets()) {
        SampleLayout::Entry entry;
        entry.pathLength = at;
        at += STRING_LENGTH_SIZE + asset.path.size();
        entry.type = at;
        // After the path come one byte of type, eight of offset and eight of size, so with the
        // type at 100 the offset is at 101 and the size at 109.
        entry.offset = at + 1;
        entry.size = at + 1 + 8;
        at += ENTRY_FIXED_SIZE;
        layout.entries.push_back(entry);
    }
    layout.dependencyLength = at;
    at += STRING_LENGTH_SIZE + SAMPLE_DEPENDENCY.size();
    layout.dataStart = at;
    return layout;
}

void Poke(Bytes& bytes, std::size_t at, std::uint64_t value, std::size_t width) {
    // Writes the lowest byte first: 1000 in width 4 becomes E8 03 00 00. Higher bytes that do not
    // fit the width are dropped, and at() throws if the field would leave the buffer.
    for (std::size_t i = 0; i < width; ++i)
        bytes.at(at + i) = static_cast<std::byte>((value >> (8 * i)) & 0xFF);
}
