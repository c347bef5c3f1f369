#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "bundler/Bundler.h"
#include "loading/AssetAddress.h"
#include "platform/audio/FileVideoSource.h"
#include "platform/anim/PathClip.h"
#include "platform/assets/BundleName.h"
#include "platform/assets/BundleReader.h"
#include "ride/LightMapAsset.h"
#include "ride/RideScene.h"
#include "ride/SceneDescription.h"
#include "support/TempDir.h"

namespace {

// A missing or malformed fixture makes parse throw, which gtest reports as a failure of the
// running test, so no test goes on with an empty table.
nlohmann::json Fixture(const std::string& name) {
    std::ifstream file(std::filesystem::path(STANDIN_FIXTURES_DIR) / name);
    return nlohmann::json::parse(file);
}

// assets/ packed as the build packs it, read back bundle by bundle.
class ShippedRouteAssetsTest : public ::testing::Test {
protected:
    // Packs once for the whole suite. The tests only read from the result, so they may run in any
    // order or alone.
    static void SetUpTestSuite() {
        out = std::make_unique<TempDir>();
        Result<BundlerReport> report = Bundler::Run({CYCLEGAME_ASSETS_DIR, out->Path()});
        ASSERT_TRUE(report) << report.error().message;
    }
    // Lets the folder go when the suite ends instead of leaving it to static destruction at
    // program exit.
    static void TearDownTestSuite() { out.reset(); }

    // The asset's bytes, or a failure naming what is missing.
    static Result<std::string> Read(const AssetAddress& address, AssetType type) {
        // The bundle's file carries the normalised name, so the address's own spelling has to go
        // through Normalise first. Each call opens the bundle afresh and nothing is kept between
        // reads.
        Result<std::unique_ptr<BundleReader>> bundle =
            BundleReader::Open(out->Path() / BundleName::Normalise(address.bundle));
        if (!bundle)
            return bundle.error();
        return (*bundle)->ReadText(address.path, type);
    }

    static inline std::unique_ptr<TempDir> out;
};

TEST_F(ShippedRouteAssetsTest, EveryRouteOfTheConfigurationHasItsScenesLightingProfileAndPath) {
    const nlohmann::json routes = Fixture("config/match.json").at("pathLines");
    // Pins the size of the table, so that an empty or shortened one can't pass by giving the loop
    // less to check.
    ASSERT_EQ(routes.size(), 7u);
    for (const nlohmann::json& route : routes) {
        const std::string scene = route.value("scene", "Bicycle"); // the route's scene when it names none
        const std::string data = route.at("pathData");
        SCOPED_TRACE(data + " in " + scene);
        // Each scene ships in two versions, and both need a scene file and lighting of their own:
        // a route that names no scene needs "Bicycle" and "Bicycle Low".
        for (const char* suffix : {"", " Low"}) {
            SCOPED_TRACE(suffix);
            const RideScene ride{.scene = scene, .suffix = suffix};
            Result<std::string> file = Read({ride.SceneBundle(), ride.ScenePath()}, AssetType::Scene);
            ASSERT_TRUE(file) << file.error().message;
            Result<std::shared_ptr<const SceneDescription>> parsed = SceneDescription::Parse(*file, ride.ScenePath());
            EXPECT_TRUE(parsed) << parsed.error().message;
            Result<std::string> lighting = Read({ride.LightmapBundle(), ride.LightmapPath()}, AssetType::Record);
            ASSERT_TRUE(lighting) << lighting.error().message;
            std::set<std::string> textures;
            // The callback stands in for loading a texture: it notes the path and returns null, so
            // the record is read without any image. The set drops repeated paths, and each
            // remaining one is then looked for in the same lightmap bundle.
            Result<LightMapAsset> record = LightMapAsset::Read(*lighting, [&](const std::string& path) {
                textures.insert(path);
                return nullptr;
            });
            ASSERT_TRUE(record) << record.error().message;
            EXPECT_GE(record->size, 1);
            for (const std::string& texture : textures)
                EXPECT_TRUE(Read({ride.LightmapBundle(), texture}, AssetType::Texture)) << texture;
        }
        // The profile is looked up with the empty suffix only, once per route rather than once per
        // version.
        const RideScene ride{.scene = scene, .suffix = ""};
        EXPECT_TRUE(Read({RideScene::PROFILE_BUNDLE, ride.ProfilePath()}, AssetType::Record));
        // The route's pathData names three assets: the path clip here and the two minimap pictures
        // below.
        const AssetAddress clipAddress = AssetAddress::Of("GamePath/Clips", data, ".fbx");
        Result<std::string> clip = Read(clipAddress, AssetType::AnimationClip);
        ASSERT_TRUE(clip) << clip.error().message;
        Result<std::shared_ptr<const PathClip>> path = PathClip::Parse(*clip, clipAddress.path);
        ASSERT_TRUE(path) << path.error().message;
        // A clip may parse and still hold hardly any path, so its length is checked too.
        EXPECT_GT((*path)->Length(), 60.0f);
        for (const char* maps : {"Textures/Configs/Minimaps", "Textures/Configs/MinimapsEx"})
            EXPECT_TRUE(Read(AssetAddress::Of(maps, data, ".png"), AssetType::Sprite)) << maps;
    }
}

TEST_F(ShippedRouteAssetsTest, EveryTitleEquipmentAndCityHasAPictureOfItsOwn) {
    std::map<std::string, std::vector<std::string>> wanted; // picture folder -> names
    for (const nlohmann::json& title : Fixture("config/titles.json")) {
        const int id = title.at("id");
        // The sign is written apart from the digits because a width of two would count it: id -3
        // gives "Title_-03", where {:02} alone would give "Title_-3". Id 5 gives "Title_05".
        wanted["Textures/Configs/Title"].push_back(fmt::format("Title_{}{:02}", id < 0 ? "-" : "", std::abs(id)));
    }
    const nlohmann::json equipment = Fixture("config/equipment.json");
    for (const nlohmann::json& item : equipment.at("equipments"))
        wanted["Textures/Configs/Equip"].push_back(item.at("mark"));
    wanted["Textures/Configs/City"].push_back("city_0"); // the fallback of a city without its own
    for (const nlohmann::json& city : Fixture("config/cities.json"))
        wanted["Textures/Configs/City"].push_back(fmt::format("city_{}", city.at("cityId").get<std::int64_t>()));
    for (const auto& [folder, names] : wanted) {
        std::set<std::string> pictures;
        for (const std::string& name : names) {
            SCOPED_TRACE(folder + "/" + name);
            Result<std::string> picture = Read(AssetAddress::Of(folder, name, ".png"), AssetType::Sprite);
            ASSERT_TRUE(picture) << picture.error().message;
            // These are the first four bytes of the PNG signature. The hex escape ends before the
            // P, which is not a hex digit.
            EXPECT_TRUE(picture->starts_with("\x89PNG"));
            pictures.insert(*picture);
        }
        // The set holds whole file contents, so two files with equal bytes count once and the
        // sizes differ. A name listed twice in the table fails here as well.
        EXPECT_EQ(pictures.size(), names.size()) << folder << ": no two entries share a picture";
    }
}

// The clip names a skeleton template carries.
std::set<std::string> SkeletonClips(const std::string& skeleton) {
    // The template is JSON despite its extension, and it is read from the unpacked assets, so this
    // needs no bundle. A template without an animation or clips entry throws.
    std::ifstream file(std::filesystem::path(CYCLEGAME_ASSETS_DIR) / "Avatar/prefab" / (skeleton + ".prefab"));
    const nlohmann::json skeletonTemplate = nlohmann::json::parse(file);
    std::set<std::string> names;
    for (const nlohmann::json& clip : skeletonTemplate.at("animation").at("clips"))
        names.insert(clip.at("name"));
    return names;
}

TEST_F(ShippedRouteAssetsTest, EveryCourseStepNamesAClipBothSkeletonsCarry) {
    const std::set<std::string> male = SkeletonClips("bone_male");
    const std::set<std::string> female = SkeletonClips("bone_female");
    ASSERT_FALSE(male.empty());
    int steps = 0;
    for (const nlohmann::json& course : Fixture("config/course-data.json"))
        for (const nlohmann::json& step : course.at("courseDataVos")) {
            const std::string clip = step.value("animation", "");
            SCOPED_TRACE(course.at("courseId").get<std::string>() + " step " + std::to_string(step.value("courseStep", 0)));
            EXPECT_TRUE(male.contains(clip)) << clip;
            EXPECT_TRUE(female.contains(clip)) << clip;
            ++steps;
        }
    // Shows that the loops really met steps, since an empty table would pass them unchecked.
    EXPECT_GT(steps, 10);
}

// Needs no bundles, hence a plain TEST outside the packing fixture.
TEST(ShippedVideosTest, EveryCourseAndCoachVideoIsAMovieOurPlayerReadsAsLongAsItsRide) {
    const nlohmann::json match = Fixture("config/match.json");
    std::map<std::int64_t, std::string> routes;
    // A coach's video is named after the route, but a course holds only the route's id, so this
    // maps one to the other.
    for (const nlohmann::json& route : match.at("pathLines"))
        routes[route.at("pathId")] = route.at("pathData");
    const std::filesystem::path folder = std::filesystem::path(STANDIN_FIXTURES_DIR) / "videos/video";
    int courseVideos = 0;
    int coachVideos = 0;
    for (const nlohmann::json& course : match.at("configCourses")) {
        if (const std::string video = course.value("video", ""); !video.empty()) {
            SCOPED_TRACE(video);
            Result<VideoInfo> info = FileVideoSource::ReadFile(folder / video);
            ASSERT_TRUE(info) << info.error().message;
            EXPECT_NEAR(info->length, course.at("time").get<double>(), 0.01) << "the video lasts its course";
            EXPECT_NEAR(info->frameRate, 30, 0.01);
            ++courseVideos;
        }
        std::string coaches = course.value("pilot", "");
        // The pilot entry is a comma-separated list. With the commas turned into spaces, stream
        // extraction splits it and skips blanks: "3001,3002" gives 3001, then 3002, and an empty
        // entry gives no coach.
        std::replace(coaches.begin(), coaches.end(), ',', ' ');
        std::istringstream words(coaches);
        for (std::string coach; words >> coach;) {
            // Each coach has a folder with one film per route. A course whose pathId is not in the
            // route table throws here.
            const std::string video = coach + "/" + routes.at(course.at("pathId")) + ".mp4";
            SCOPED_TRACE(video);
            Result<VideoInfo> info = FileVideoSource::ReadFile(folder / video);
            ASSERT_TRUE(info) << info.error().message;
            EXPECT_GT(info->length, 0);
            ++coachVideos;
        }
    }
    EXPECT_EQ(courseVideos, 2);
    EXPECT_GT(coachVideos, 5);
}

} // namespace
