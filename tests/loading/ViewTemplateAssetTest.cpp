/*
 * These tests decode view templates, both the shipped .prefab files and small broken texts. Decode
 * takes a path and the raw bytes, checks that they hold a JSON object, and gives an asset that
 * keeps the JSON as compact text, from which Root() yields the tree again. The first test compares
 * that tree with a direct parse of the file, and the second checks the start of the error
 * messages.
 */
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "loading/LoadedAssets.h"

namespace {

// Binary mode keeps line ends as they are on disk, so text.size() is the real file size that the
// comparison of totals needs.
std::string FileText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(ViewTemplateAssetTest, EveryShippedTemplateKeepsItsWholeTreeInCompactText) {
    int count = 0;
    std::size_t fileBytes = 0;
    std::size_t keptBytes = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(CYCLEGAME_SOURCE_ASSETS_DIR)) {
        if (entry.path().extension() != ".prefab")
            continue;
        SCOPED_TRACE(entry.path().string());
        const std::string text = FileText(entry.path());
        // The span only refers to the bytes of text, so text must live until Decode has returned.
        Result<std::shared_ptr<const ViewTemplateAsset>> asset = AssetTraits<ViewTemplateAsset>::Decode(
            entry.path().string(), std::as_bytes(std::span<const char>(text.data(), text.size())));
        ASSERT_TRUE(asset) << asset.error().message;
        // The asset is named after the file without folder or extension: "Assets/A.prefab" gives
        // "A".
        EXPECT_EQ((*asset)->name, entry.path().stem().string());
        EXPECT_EQ((*asset)->Root(), nlohmann::json::parse(text));
        ++count;
        fileBytes += text.size();
        keptBytes += (*asset)->text.size();
    }
    // Without this a wrong or empty assets folder would pass, since the loop would check nothing.
    EXPECT_GT(count, 50);
    // The totals are compared, not each file, so a small template with little indentation may save
    // less than a quarter. For 1000 bytes read, fewer than 750 may be kept.
    EXPECT_LT(keptBytes, fileBytes * 3 / 4) << "the shipped templates are indented; what is kept is not";
}

TEST(ViewTemplateAssetTest, ATemplateThatIsNoJsonObjectIsRefusedNamingItsPath) {
    struct Case {
        const char* what;
        std::string text;
        std::string message;
    };
    const Case CASES[] = {
        {"cut short", R"({"name": "A", "children": [)", "view template Assets/A.prefab is not JSON: syntax error"},
        {"an array", R"([{"name": "A"}])", "view template Assets/A.prefab is not a JSON object"},
        {"empty", "", "view template Assets/A.prefab is not JSON: syntax error"},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        Result<std::shared_ptr<const ViewTemplateAsset>> asset = AssetTraits<ViewTemplateAsset>::Decode(
            "Assets/A.prefab", std::as_bytes(std::span<const char>(c.text.data(), c.text.size())));
        ASSERT_FALSE(asset);
        // Only the start is compared, because after "syntax error" the message goes on with the
        // JSON parser's own details.
        EXPECT_TRUE(asset.error().message.starts_with(c.message)) << asset.error().message;
    }
}

} // namespace
