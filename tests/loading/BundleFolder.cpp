/*
 * Builds bundle files and their manifest on disk for tests, and makes the small PNG and text
 * payloads that go into them. Adding a bundle writes its file at once and records its name and
 * dependencies, while declaring one only records them. Writing the manifest turns the records made
 * so far into one more file, so it has to run after the last bundle is added or declared.
 */
#include "loading/BundleFolder.h"

#include <fstream>

#include <gtest/gtest.h>
#include <stb_image_write.h>

#include "platform/assets/BundleManifest.h"
#include "platform/assets/BundleWriter.h"

BundleFolder::BundleFolder(std::filesystem::path bundleFolder) : folder(std::move(bundleFolder)) {
    std::filesystem::create_directories(folder);
}

void BundleFolder::Add(const std::string& name, std::vector<FixtureAsset> assets,
                       std::vector<std::string> dependencies) {
    BundleWriter writer(name);
    for (FixtureAsset& asset : assets)
        EXPECT_TRUE(writer.AddAsset(asset.path, asset.type, std::move(asset.bytes))) << asset.path;
    for (const std::string& dependency : dependencies)
        EXPECT_TRUE(writer.AddDependency(dependency)) << dependency;
    Result<void> written = writer.WriteFile(folder / name);
    EXPECT_TRUE(written) << (written ? "" : written.error().message);
    // Moved only here, after the loop above has read the names. A failed write does not stop the
    // method, so the bundle is recorded either way.
    Declare(name, std::move(dependencies));
}

void BundleFolder::Declare(const std::string& name, std::vector<std::string> dependencies) {
    declared.push_back({name, std::move(dependencies)});
}

void BundleFolder::WriteManifest() const {
    std::vector<BundleManifest::Bundle> listed;
    for (const Declared& bundle : declared)
        listed.push_back({bundle.name, bundle.dependencies});
    Result<std::unique_ptr<BundleManifest>> manifest = BundleManifest::FromBundles(std::move(listed));
    // A failed assertion returns from this method only: no manifest is written and the calling
    // test goes on.
    ASSERT_TRUE(manifest) << manifest.error().message;
    Result<std::vector<std::byte>> bytes = (*manifest)->BuildBundle();
    ASSERT_TRUE(bytes) << bytes.error().message;
    WriteBytes(folder / "Android", *bytes);
}

std::vector<std::byte> PngBytes(int width, int height) {
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0x7F);
    std::vector<std::byte> png;
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            auto* out = static_cast<std::vector<std::byte>*>(context);
            const auto* begin = static_cast<const std::byte*>(data);
            out->insert(out->end(), begin, begin + size);
        },
        &png, width, height, 4, pixels.data(), width * 4);
    // Four bytes per pixel give a row stride of width * 4: a 16 by 16 image has 64-byte rows and
    // 1024 bytes in all.
    return png;
}

std::vector<std::byte> TextBytes(std::string_view text) {
    const auto* begin = reinterpret_cast<const std::byte*>(text.data());
    return {begin, begin + text.size()};
}

void WriteBytes(const std::filesystem::path& file, const std::vector<std::byte>& bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}
