/*
 * Collects assets and dependency names in memory, then lays them out as one bundle: header,
 * tables, then the asset bytes end to end. AddAsset and AddDependency refuse bad input before they
 * change the writer, so a failed call leaves it as it was. Build only reads that state and can be
 * repeated; it first writes the data offset and size as zeros and fills them in once the tables
 * are complete. WriteFile saves what Build returns, and leaves the path alone when Build fails.
 */
#include "platform/assets/BundleWriter.h"

#include <algorithm>
#include <cstdint>

#include "platform/assets/AssetFile.h"
#include "platform/assets/BundleName.h"

namespace {

// Lowest byte first whatever the host's byte order: 0x1234 with width 2 appends 34 12. Bits above
// the width are dropped without an error, and width must not exceed 8.
void PutLittleEndian(std::vector<std::byte>& out, std::uint64_t value, std::size_t width) {
    for (std::size_t i = 0; i < width; ++i)
        out.push_back(static_cast<std::byte>((value >> (8 * i)) & 0xFF));
}

// Overwrites bytes that are already there and never grows the buffer, so at + width must lie
// within it.
void PokeLittleEndian(std::vector<std::byte>& out, std::size_t at, std::uint64_t value, std::size_t width) {
    for (std::size_t i = 0; i < width; ++i)
        out[at + i] = static_cast<std::byte>((value >> (8 * i)) & 0xFF);
}

void PutString(std::vector<std::byte>& out, const std::string& text) {
    PutLittleEndian(out, text.size(), BundleFormat::STRING_LENGTH_SIZE);
    for (char c : text)
        out.push_back(static_cast<std::byte>(c));
}

Result<void> CheckTableString(const std::string& text, const char* what) {
    if (text.empty())
        return Error::BadData(std::string("empty ") + what);
    if (text.size() > BundleFormat::MAX_STRING_LENGTH)
        return Error::BadData(std::string(what) + " longer than " + std::to_string(BundleFormat::MAX_STRING_LENGTH) +
                              " bytes: " + text.substr(0, 64) + "...");
    if (text.find('\0') != std::string::npos)
        return Error::BadData(std::string(what) + " contains a NUL byte");
    return Ok{};
}

bool IsManifestBundle(const std::string& name) { return name == BundleFormat::MANIFEST_BUNDLE_NAME; }

} // namespace

BundleWriter::BundleWriter(std::string bundleName) : name(std::move(bundleName)) {}

// The same path may be added again under another type; only the pair must be unique. The search is
// linear, so each call costs more as the bundle fills.
Result<void> BundleWriter::AddAsset(std::string path, AssetType type, std::vector<std::byte> bytes) {
    if (Result<void> checked = CheckTableString(path, "asset path"); !checked)
        return checked;
    if (assets.size() >= BundleFormat::MAX_ENTRIES)
        return Error::BadData("more than " + std::to_string(BundleFormat::MAX_ENTRIES) + " assets in bundle " + name);
    bool isDuplicate = std::any_of(assets.begin(), assets.end(), [&](const PendingAsset& asset) {
        return asset.entry.path == path && asset.entry.type == type;
    });
    if (isDuplicate)
        return Error::BadData("asset " + path + " added twice to bundle " + name);
    if (type == AssetType::Scene) {
        if (scenePaths.size() >= BundleFormat::MAX_SCENES)
            return Error::BadData("too many scenes in bundle " + name);
        // Copied, because path is moved into the entry below.
        scenePaths.push_back(path);
    }

    PendingAsset asset;
    asset.entry.path = std::move(path);
    asset.entry.type = type;
    asset.entry.size = bytes.size();
    asset.bytes = std::move(bytes);
    assets.push_back(std::move(asset));
    return Ok{};
}

Result<void> BundleWriter::AddDependency(std::string bundleName) {
    if (Result<void> valid = BundleName::Validate(bundleName); !valid)
        return valid;
    if (bundleName == name)
        return Error::BadData("bundle " + name + " depends on itself");
    if (std::find(dependencies.begin(), dependencies.end(), bundleName) != dependencies.end())
        return Error::BadData("dependency " + bundleName + " listed twice in bundle " + name);
    if (dependencies.size() >= BundleFormat::MAX_DEPENDENCIES)
        return Error::BadData("too many dependencies in bundle " + name);
    dependencies.push_back(std::move(bundleName));
    return Ok{};
}

Result<std::vector<std::byte>> BundleWriter::Build() const {
    // The manifest bundle's name is exempt from the usual name rules.
    if (!IsManifestBundle(name)) {
        if (Result<void> valid = BundleName::Validate(name); !valid)
            return valid.error();
    }

    std::vector<std::byte> out(BundleFormat::MAGIC.begin(), BundleFormat::MAGIC.end());
    PutLittleEndian(out, BundleFormat::VERSION, 2);
    PutLittleEndian(out, 0, 2); // flags
    PutLittleEndian(out, assets.size(), 4);
    PutLittleEndian(out, scenePaths.size(), 4);
    PutLittleEndian(out, dependencies.size(), 4);
    PutLittleEndian(out, 0, 8); // data offset, filled in below
    PutLittleEndian(out, 0, 8); // data size, filled in below

    PutString(out, name);
    // Offsets count from the start of the data region, not of the file. Assets of 10, 5 and 7
    // bytes get offsets 0, 10 and 15, and dataSize ends at 22.
    std::uint64_t dataSize = 0;
    for (const PendingAsset& asset : assets) {
        PutString(out, asset.entry.path);
        out.push_back(static_cast<std::byte>(asset.entry.type));
        PutLittleEndian(out, dataSize, 8);
        PutLittleEndian(out, asset.bytes.size(), 8);
        dataSize += asset.bytes.size();
    }
    for (const std::string& scenePath : scenePaths)
        PutString(out, scenePath);
    for (const std::string& dependency : dependencies)
        PutString(out, dependency);

    // The tables end here, so this must be read before any asset bytes are appended.
    const std::uint64_t dataOffset = out.size();
    if (dataOffset + dataSize > BundleFormat::MAX_FILE_SIZE)
        return Error::BadData("bundle " + name + " would be larger than the format allows");
    PokeLittleEndian(out, BundleFormat::DATA_OFFSET_OFFSET, dataOffset, 8);
    PokeLittleEndian(out, BundleFormat::DATA_SIZE_OFFSET, dataSize, 8);

    out.reserve(out.size() + dataSize);
    // Same order as the entry loop above, or the offsets written there would point at the wrong
    // assets.
    for (const PendingAsset& asset : assets)
        out.insert(out.end(), asset.bytes.begin(), asset.bytes.end());
    return out;
}

Result<void> BundleWriter::WriteFile(const std::filesystem::path& path) const {
    Result<std::vector<std::byte>> bytes = Build();
    if (!bytes)
        return bytes.error();
    return AssetFile::WriteAtomically(path, *bytes);
}
