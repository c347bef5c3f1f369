/*
 * Damages a valid sample bundle in many ways and checks that the reader refuses it with an error
 * or, where the result is still valid, serves what it lists. The cases start from fresh sample
 * bytes and use SampleBundleLayout to find the field to overwrite with Poke. ExpectRejected then
 * tries the damaged bytes both as a file and in memory. The last tests cover missing files and a
 * file that shrinks after it was opened.
 */
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <random>

#include <gtest/gtest.h>

#include "BundleSamples.h"
#include "platform/assets/BundleFormat.h"
#include "platform/assets/BundleReader.h"
#include "platform/assets/BundleWriter.h"
#include "support/TempDir.h"

namespace {

using namespace BundleFormat;

constexpr std::uint64_t U64_MAX = std::numeric_limits<std::uint64_t>::max();

// Bytes handed over and the same bytes opened as a file (which reads only the header and tables)
// are refused alike.
void ExpectRejected(Bytes bytes) {
    TempDir dir;
    WriteFile(dir / "role", bytes);
    Result<std::unique_ptr<BundleReader>> opened = BundleReader::Open(dir / "role");
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.error().kind, Error::Kind::BadData);

    // This must come after the file was written and opened, because the move gives the bytes away.
    Result<std::unique_ptr<BundleReader>> reader = BundleReader::FromBytes(std::move(bytes));
    ASSERT_FALSE(reader);
    EXPECT_EQ(reader.error().kind, Error::Kind::BadData);
    EXPECT_FALSE(reader.error().message.empty());
}

// Every asset a reader lists must be readable, whatever the file looked like.
void ExpectEveryEntryReadable(const BundleReader& reader) {
    // The size in the table is compared with the bytes really returned, so an entry that passes
    // validation but reads short is caught too.
    for (const BundleEntry& entry : reader.Entries()) {
        Result<Bytes> bytes = reader.Read(entry.path, entry.type);
        ASSERT_TRUE(bytes);
        EXPECT_EQ(bytes->size(), entry.size);
    }
}

TEST(BundleReaderDamageTest, TheUndamagedSampleOpens) {
    // The baseline for the rest: if the untouched sample did not open, the rejections below would
    // prove nothing about the damage.
    Result<std::unique_ptr<BundleReader>> reader = BundleReader::FromBytes(BuildSampleBundle());
    ASSERT_TRUE(reader) << reader.error().message;
    ExpectEveryEntryReadable(**reader);
    // The layout the damage cases poke at is the one the writer produced.
    std::size_t dataSize = 0;
    for (const SampleAsset& asset : SampleAssets())
        dataSize += asset.content.size();
    // The file ends right after the asset contents, with no padding: 19 bytes of JSON, 0 for the
    // empty text and 256 for the picture make 275 bytes after dataStart.
    EXPECT_EQ(BuildSampleBundle().size(), SampleBundleLayout().dataStart + dataSize);
}

TEST(BundleReaderDamageTest, RejectsDamagedFiles) {
    const SampleLayout layout = SampleBundleLayout();
    const SampleLayout::Entry first = layout.entries[0];
    // The last entry is the 256-byte picture, whose data ends the file. Raising its size or offset
    // therefore runs past the end and not merely into a neighbour.
    const SampleLayout::Entry last = layout.entries[2];
    struct Case {
        const char* what;
        std::function<void(Bytes&)> damage;
    };
    // Lambdas that capture by reference use the layout locals above and must not outlive this
    // test. Sizes are chosen at the edge where possible: 257 is one byte more than the picture
    // has, and HEADER_SIZE - 1 is one byte less than a header.
    const Case CASES[] = {
        {"empty file", [](Bytes& b) { b.clear(); }},
        {"truncated header", [](Bytes& b) { b.resize(HEADER_SIZE - 1); }},
        {"header only", [](Bytes& b) { b.resize(HEADER_SIZE); }},
        {"truncated table", [](Bytes& b) { b.resize(HEADER_SIZE + 3); }},
        {"truncated inside an entry", [&](Bytes& b) { b.resize(first.offset + 4); }},
        {"truncated data", [](Bytes& b) { b.pop_back(); }},
        {"bytes after the data", [](Bytes& b) { b.push_back(std::byte{0}); }},
        {"bad magic", [](Bytes& b) { b[0] ^= std::byte{0xFF}; }},
        {"magic mangled by a text transfer", [](Bytes& b) { b[4] = std::byte{'\n'}; }},
        {"newer version", [](Bytes& b) { Poke(b, VERSION_OFFSET, VERSION + 1, 2); }},
        {"version 0", [](Bytes& b) { Poke(b, VERSION_OFFSET, 0, 2); }},
        {"unknown flags", [](Bytes& b) { Poke(b, FLAGS_OFFSET, 1, 2); }},
        {"huge entry count", [](Bytes& b) { Poke(b, ENTRY_COUNT_OFFSET, 0xFFFFFFFF, 4); }},
        {"entry count the table cannot hold", [](Bytes& b) { Poke(b, ENTRY_COUNT_OFFSET, 1000, 4); }},
        {"one entry more than listed", [](Bytes& b) { Poke(b, ENTRY_COUNT_OFFSET, 4, 4); }},
        {"one entry fewer than listed", [](Bytes& b) { Poke(b, ENTRY_COUNT_OFFSET, 2, 4); }},
        {"huge scene count", [](Bytes& b) { Poke(b, SCENE_COUNT_OFFSET, 0xFFFFFFFF, 4); }},
        {"huge dependency count", [](Bytes& b) { Poke(b, DEPENDENCY_COUNT_OFFSET, 0xFFFFFFFF, 4); }},
        {"data offset inside the header", [](Bytes& b) { Poke(b, DATA_OFFSET_OFFSET, 8, 8); }},
        {"data offset past the end", [](Bytes& b) { Poke(b, DATA_OFFSET_OFFSET, b.size() + 1, 8); }},
        {"data offset at the maximum", [](Bytes& b) { Poke(b, DATA_OFFSET_OFFSET, U64_MAX, 8); }},
        {"data size too large", [](Bytes& b) { Poke(b, DATA_SIZE_OFFSET, b.size(), 8); }},
        {"data size at the maximum", [](Bytes& b) { Poke(b, DATA_SIZE_OFFSET, U64_MAX, 8); }},
        {"empty bundle name", [&](Bytes& b) { Poke(b, layout.nameLength, 0, 2); }},
        {"bundle name running past the table", [&](Bytes& b) { Poke(b, layout.nameLength, 0xFFFF, 2); }},
        {"bundle name leaving the folder",
         [&](Bytes& b) {
             const Bytes escape = BytesOf("../");
             // Adding 2 steps over the length field, so the first three characters of the name are
             // replaced while its length stays right. The table still parses and only the name
             // itself is bad.
             std::copy(escape.begin(), escape.end(), b.begin() + static_cast<std::ptrdiff_t>(layout.nameLength + 2));
         }},
        {"empty asset path", [&](Bytes& b) { Poke(b, first.pathLength, 0, 2); }},
        {"asset path running past the table", [&](Bytes& b) { Poke(b, first.pathLength, 0x7FFF, 2); }},
        {"NUL in an asset path", [&](Bytes& b) { b[first.pathLength + 3] = std::byte{0}; }},
        {"asset type 0", [&](Bytes& b) { Poke(b, first.type, 0, 1); }},
        {"unknown asset type", [&](Bytes& b) { Poke(b, first.type, 200, 1); }},
        {"entry offset past the end", [&](Bytes& b) { Poke(b, last.offset, b.size(), 8); }},
        {"entry size past the end", [&](Bytes& b) { Poke(b, last.size, 257, 8); }},
        {"entry offset and size overflowing",
         [&](Bytes& b) {
             Poke(b, last.offset, 1, 8);
             // In 64 bits, 1 + U64_MAX wraps round to 0, so a bounds check that simply added
             // offset and size would let this entry through.
             Poke(b, last.size, U64_MAX, 8);
         }},
        {"entry offset at the maximum", [&](Bytes& b) { Poke(b, last.offset, U64_MAX, 8); }},
        {"overlapping entries", [&](Bytes& b) { Poke(b, last.offset, 0, 8); }},
        {"invalid dependency name", [&](Bytes& b) { b[layout.dependencyLength + 2] = std::byte{'A'}; }},
        {"dependency running into the data", [&](Bytes& b) { Poke(b, layout.dependencyLength, 200, 2); }},
        {"scene listed without a scene asset",
         [&](Bytes& b) {
             Poke(b, SCENE_COUNT_OFFSET, 1, 4); // The dependency now reads as a scene path.
             // Lowering this count as the scene count rises keeps the number of strings the same.
             // The table still ends where the data starts, which leaves the absent scene asset as
             // the fault.
             Poke(b, DEPENDENCY_COUNT_OFFSET, 0, 4);
         }},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        // Built anew for each case, so one case's damage does not carry over into the next.
        Bytes bytes = BuildSampleBundle();
        c.damage(bytes);
        ExpectRejected(std::move(bytes));
    }
}

TEST(BundleReaderDamageTest, RejectsTwoEntriesWithOnePathAndType) {
    // The writer refuses a repeated path and type, so the duplicate is made afterwards by
    // patching. Both paths have the same length and differ in one letter, which leaves the lengths
    // and offsets valid.
    Bytes bytes = BuildBundle("textures/configs/icons", {{"Assets/a.png", AssetType::Sprite, BytesOf("first")},
                                                         {"Assets/b.png", AssetType::Sprite, BytesOf("second")}});
    const Bytes secondPath = BytesOf("Assets/b.png");
    auto at = std::search(bytes.begin(), bytes.end(), secondPath.begin(), secondPath.end());
    ASSERT_NE(at, bytes.end());
    // Index 7 is the letter after "Assets/", so this turns Assets/b.png into Assets/a.png.
    at[7] = std::byte{'a'};
    ExpectRejected(std::move(bytes));
}

TEST(BundleReaderDamageTest, RejectsEveryTruncation) {
    const Bytes whole = BuildSampleBundle();
    // Runs from the empty file to one byte short of the whole, so the cut falls at every position
    // in the header, the tables and the data.
    for (std::size_t length = 0; length < whole.size(); ++length) {
        SCOPED_TRACE(length);
        ExpectRejected(Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length)));
    }
}

TEST(BundleReaderDamageTest, SurvivesRandomCorruptionOfTheTables) {
    const Bytes whole = BuildSampleBundle();
    const std::size_t tablesEnd = SampleBundleLayout().dataStart;
    std::mt19937 random(20240501); // Fixed seed: the same corruptions on every run.
    for (int round = 0; round < 5000; ++round) {
        Bytes bytes = whole;
        const int flips = 1 + static_cast<int>(random() % 4);
        // The mask lies between 1 and 255 and is never 0, so a single flip always changes its
        // byte. Two flips may still hit the same byte and cancel out.
        for (int flip = 0; flip < flips; ++flip)
            bytes[random() % tablesEnd] ^= static_cast<std::byte>(1 + random() % 255);
        // Both outcomes are accepted here. What the test rules out is a crash, or a reader that
        // lists assets it cannot serve.
        Result<std::unique_ptr<BundleReader>> reader = BundleReader::FromBytes(std::move(bytes));
        if (reader)
            ExpectEveryEntryReadable(**reader); // A flip inside a path can still leave a valid file.
    }
}

TEST(BundleReaderDamageTest, OpenReportsAMissingFileAndNamesADamagedOne) {
    TempDir dir;
    Result<std::unique_ptr<BundleReader>> missing = BundleReader::Open(dir / "textures/configs/icons");
    ASSERT_FALSE(missing);
    // A missing file has its own kind, so callers can tell it from one that exists but is damaged.
    EXPECT_EQ(missing.error().kind, Error::Kind::NotFound);

    Bytes bytes = BuildSampleBundle();
    bytes.resize(bytes.size() / 2);
    WriteFile(dir / "role", bytes);
    Result<std::unique_ptr<BundleReader>> damaged = BundleReader::Open(dir / "role");
    ASSERT_FALSE(damaged);
    EXPECT_EQ(damaged.error().kind, Error::Kind::BadData);
    EXPECT_NE(damaged.error().message.find("role"), std::string::npos);
}

TEST(BundleReaderDamageTest, AFileCutShortAfterItOpenedFailsTheReadsOfWhatIsGone) {
    TempDir dir;
    WriteFile(dir / "role", BuildSampleBundle());
    Result<std::unique_ptr<BundleReader>> reader = BundleReader::Open(dir / "role");
    ASSERT_TRUE(reader) << reader.error().message;
    // Cutting at dataStart leaves the header and tables whole and removes the contents. It has to
    // happen after Open, which would refuse a file this short.
    std::filesystem::resize_file(dir / "role", SampleBundleLayout().dataStart);
    for (const SampleAsset& asset : SampleAssets()) {
        SCOPED_TRACE(asset.path);
        Result<Bytes> read = (*reader)->Read(asset.path, asset.type);
        Result<std::span<const std::byte>> viewed = (*reader)->View(asset.path, asset.type);
        // The empty asset has no bytes to lose, so reading and viewing it still succeed.
        if (asset.content.empty()) {
            EXPECT_TRUE(read && read->empty());
            EXPECT_TRUE(viewed && viewed->empty());
            continue;
        }
        ASSERT_FALSE(read);
        // The tables were valid when the file opened, so the loss shows up as a failed read and
        // not as BadData.
        EXPECT_EQ(read.error().kind, Error::Kind::Failed);
        EXPECT_NE(read.error().message.find("role"), std::string::npos);
        EXPECT_FALSE(viewed);
    }
}

} // namespace
