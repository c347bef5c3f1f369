/*
 * Checks how a URL and an optional cache name become a path below the data folder, and what is
 * done on disk along the way. The fixture points the data folder at a child of a temporary root,
 * so a path that escapes would show up beside it. The tests cover the naming, the refusals and the
 * clearing of obstacles in turn.
 */
#include "transport/CachePath.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "platform/store/DataFolder.h"
#include "support/TempDir.h"
#include "transport/HttpUtility.h"

namespace {

namespace fs = std::filesystem;

class CachePathTest : public ::testing::Test {
protected:
    // Members are built before this body runs, so root already has its folder although it is
    // declared further down.
    CachePathTest() { DataFolder::Set(root / "data"); }

    TempDir root;
};

TEST_F(CachePathTest, MakesFolderNamesOfTheUrlWithoutItsScheme) {
    struct Case {
        std::string url;
        std::string cacheFile;
        std::string expected;
    };
    // A slash still separates folders, while characters such as ? : * and the backslash become %
    // and lower-case hex: "b?x=1" gives "b%3fx=1". A cache name that is given replaces the whole
    // name made from the URL.
    const Case CASES[] = {
        {"scheme://host/a b?x=1", "", "host/a%20b%3fx=1"},
        {"http://127.0.0.1:9097/ftp/M1.json", "", "127.0.0.1%3a9097/ftp/M1.json"},
        {"http://h/a*b|c<d>e\"f\\g", "", "h/a%2ab%7cc%3cd%3ee%22f%5cg"},
        {"http://h/md5.json", "AssetBundles.md5.json", "AssetBundles.md5.json"},
        {"http://h/x", "AssetBundles/ui/main.bundle", "AssetBundles/ui/main.bundle"},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.url);
        Result<fs::path> path = HttpUtility::URLToLocal(c.url, c.cacheFile, false);
        ASSERT_TRUE(path) << path.error().message;
        EXPECT_EQ(*path, root / "data" / c.expected);
    }
}

TEST_F(CachePathTest, RefusesNamesThatLeaveTheDataFolderAndTouchesNothingOutside) {
    fs::create_directories(root / "data");
    fs::create_directories(root / "elsewhere");
    // By its text "link/inside.bin" stays in the data folder; only resolving the link shows that
    // it leads out.
    fs::create_symlink(root / "elsewhere", root / "data" / "link");
    // The length of 3 keeps the null byte inside the last name; without it the string would end at
    // "a", an acceptable name.
    const std::string CASES[] = {"../outside.bin",  "a/../../outside.bin", "/etc/passwd", "a//b", "./a", "a/", "a/.",
                                 "link/inside.bin", std::string("a\0b", 3)};
    for (const std::string& name : CASES) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(HttpUtility::URLToLocal("http://h/x", name, true));
    }
    EXPECT_FALSE(HttpUtility::URLToLocal("http://h/../../outside.bin", "", true));
    EXPECT_FALSE(HttpUtility::CreatePath(root / "elsewhere" / "made"));
    EXPECT_FALSE(HttpUtility::CheckMD5("http://h/x", "../outside.bin", ""));
    EXPECT_TRUE(fs::is_empty(root / "elsewhere"));
    EXPECT_FALSE(fs::exists(root / "outside.bin"));
}

TEST_F(CachePathTest, MakesRoomForTheFileWhereAFileOrFolderStandsInTheWay) {
    const fs::path data = root / "data";
    // The inner folder makes ride.mp4 a folder with content, so removing it takes a recursive
    // delete.
    fs::create_directories(data / "host" / "video" / "ride.mp4" / "inner");
    ASSERT_TRUE(Files::WriteAtomically(data / "host" / "ftp", "a file where a folder is needed"));
    Result<fs::path> video = HttpUtility::URLToLocal("http://host/video/ride.mp4", "", true);
    ASSERT_TRUE(video);
    EXPECT_FALSE(fs::exists(*video)) << "the folder at the file's path is gone";
    EXPECT_TRUE(fs::is_directory(data / "host" / "video"));
    Result<fs::path> table = HttpUtility::URLToLocal("http://host/ftp/M1.json", "", true);
    ASSERT_TRUE(table);
    EXPECT_TRUE(fs::is_directory(data / "host" / "ftp"));
}

} // namespace
