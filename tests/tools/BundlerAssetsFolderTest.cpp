/*
 * Bundles the project's real assets folder into a temporary folder and reads the start-up assets
 * back from the result. The expected assets come from a table of path, bundle and type; for each
 * one the manifest must know the bundle, the bundle file must open, and the asset must be there
 * under its path and type with some content. A moved file, a renamed bundle or a changed asset
 * kind therefore fails here, before a running app asks for it.
 */
#include <gtest/gtest.h>

#include "bundler/Bundler.h"
#include "platform/assets/BundleManifest.h"
#include "platform/assets/BundleName.h"
#include "platform/assets/BundleReader.h"
#include "support/TempDir.h"

namespace {

// One row of the table: what is asked for, from where, and as which kind. The same path asked for
// with another type is a different request to the reader, so the type is part of the expectation.
struct FixedAsset {
    // Starts with "Assets/" and keeps its capitals and spaces; it is passed to the reader
    // unchanged.
    const char* path;
    // Spelt like the folders, with capitals and spaces, so it has to be normalised before it names
    // a file.
    const char* bundle;
    AssetType type;
};

// The assets start-up keeps loaded for the whole run, with the bundles it asks for.
std::vector<FixedAsset> StartupAssets() {
    // The list is built in three parts, 8 rows here, 15 grades and 12 others. A row added to one
    // of them changes the total that the test checks.
    std::vector<FixedAsset> assets = {
        {"Assets/Textures/Sprites/LoadUI/l_01.png", "Textures/Sprites/LoadUI", AssetType::Sprite},
        {"Assets/Textures/Configs/Icons/manhead.png", "Textures/Configs/Icons", AssetType::Sprite},
        {"Assets/Textures/Configs/Icons/womanhead.png", "Textures/Configs/Icons", AssetType::Sprite},
        {"Assets/Textures/Configs/Icons/img_male.png", "Textures/Configs/Icons", AssetType::Sprite},
        {"Assets/Textures/Configs/Icons/img_female.png", "Textures/Configs/Icons", AssetType::Sprite},
        {"Assets/Textures/Configs/Icons/img_ranking1.png", "Textures/Configs/Icons", AssetType::Sprite},
        {"Assets/Textures/Configs/Icons/img_ranking2.png", "Textures/Configs/Icons", AssetType::Sprite},
        {"Assets/Textures/Configs/Icons/img_ranking3.png", "Textures/Configs/Icons", AssetType::Sprite},
    };
    // The grade images share one bundle and one type, so only their paths are listed and the loop
    // below fills in the rest.
    static const char* const GRADES[] = {
        "Assets/Textures/Configs/Comment/SSS+.png", "Assets/Textures/Configs/Comment/SSS.png",
        "Assets/Textures/Configs/Comment/SS+.png",  "Assets/Textures/Configs/Comment/SS.png",
        "Assets/Textures/Configs/Comment/S+.png",   "Assets/Textures/Configs/Comment/S.png",
        "Assets/Textures/Configs/Comment/A+.png",   "Assets/Textures/Configs/Comment/A.png",
        "Assets/Textures/Configs/Comment/B+.png",   "Assets/Textures/Configs/Comment/B.png",
        "Assets/Textures/Configs/Comment/C+.png",   "Assets/Textures/Configs/Comment/C.png",
        "Assets/Textures/Configs/Comment/D+.png",   "Assets/Textures/Configs/Comment/D.png",
        "Assets/Textures/Configs/Comment/E.png"};
    for (const char* grade : GRADES)
        assets.push_back({grade, "Textures/Configs/Comment", AssetType::Sprite});
    const std::vector<FixedAsset> rest = {
        {"Assets/Textures/Sprites/CourseDifficultyUI/btn_Talent.png", "Textures/Sprites/CourseDifficultyUI",
         AssetType::Sprite},
        {"Assets/Textures/Sprites/CourseDifficultyUI/btn_Novice.png", "Textures/Sprites/CourseDifficultyUI",
         AssetType::Sprite},
        {"Assets/Textures/Sprites/CourseReportUI/img_NoviceIcon.png", "Textures/Sprites/CourseReportUI",
         AssetType::Sprite},
        {"Assets/Textures/Sprites/CourseReportUI/img_TalentIcon.png", "Textures/Sprites/CourseReportUI",
         AssetType::Sprite},
        {"Assets/Textures/Sprites/CourseTypeUI/btn_decompress.png", "Textures/Sprites/CourseTypeUI", AssetType::Sprite},
        {"Assets/Textures/Sprites/CourseTypeUI/btn_hiit.png", "Textures/Sprites/CourseTypeUI", AssetType::Sprite},
        {"Assets/Prefabs/Role/RoleSkin.prefab", "Prefabs/Role", AssetType::ViewTemplate},
        {"Assets/Prefabs/Role/GameRole.prefab", "Prefabs/Role", AssetType::ViewTemplate},
        {"Assets/Standard Assets/Effects/Projectors/Shaders/ProjectorLight.shader",
         "Standard Assets/Effects/Projectors", AssetType::Shader},
        {"Assets/Standard Assets/Effects/Projectors/Shaders/ProjectorMultiply.shader",
         "Standard Assets/Effects/Projectors", AssetType::Shader},
        {"Assets/Avatar/material/female_01_body.mat", "Avatar/material/female_01_body", AssetType::Material},
        {"Assets/Avatar/material/male_01_body.mat", "Avatar/material/male_01_body", AssetType::Material},
    };
    assets.insert(assets.end(), rest.begin(), rest.end());
    return assets;
}

TEST(BundlerAssetsFolderTest, TheProjectAssetsHoldEveryStartupAssetInTheBundleItIsAskedFrom) {
    TempDir out;
    // The first folder is read and the second written; the output goes into the temporary folder,
    // so the project's assets are only the input.
    Result<BundlerReport> report = Bundler::Run({CYCLEGAME_ASSETS_DIR, out.Path()});
    ASSERT_TRUE(report) << report.error().message;

    // The manifest lies beside the bundles, in a file named Android.
    Result<std::unique_ptr<BundleManifest>> manifest = BundleManifest::Open(out / "Android");
    ASSERT_TRUE(manifest) << manifest.error().message;

    const std::vector<FixedAsset> assets = StartupAssets();
    // 8 + 15 + 12 = 35. Without this count a row lost from the table would go unnoticed, since the
    // loop would just check fewer assets.
    ASSERT_EQ(assets.size(), 35u);
    for (const FixedAsset& asset : assets) {
        SCOPED_TRACE(asset.path);
        // The manifest and the file on disk are both looked up by this normalised name, while the
        // asset inside keeps its own spelling.
        const std::string bundleName = BundleName::Normalise(asset.bundle);
        EXPECT_TRUE((*manifest)->Contains(bundleName));
        Result<std::unique_ptr<BundleReader>> bundle = BundleReader::Open(out / bundleName);
        // A failed open ends the whole test, as the reader is dereferenced next; the softer checks
        // let the remaining assets be looked at.
        ASSERT_TRUE(bundle) << bundle.error().message;
        Result<std::vector<std::byte>> bytes = (*bundle)->Read(asset.path, asset.type);
        ASSERT_TRUE(bytes) << bytes.error().message;
        // A read can succeed and still give nothing, so the content is checked on its own.
        EXPECT_FALSE(bytes->empty());
        // Every dependency a loader would follow is itself in the folder.
        for (const std::string& dependency : (*manifest)->GetAllDependencies(bundleName))
            EXPECT_TRUE(std::filesystem::is_regular_file(out / dependency)) << dependency;
    }
}

} // namespace
