/*
 * Checks how the server hands out files from a resource folder: by GET with their content, by HEAD
 * with their length, and with an error for whatever is missing or lies outside. The fixture fills
 * one temporary folder to be served and puts a secret file in a second one, which no request may
 * reach. The tests then send paths through httplib and compare status, headers and body.
 */
#include <filesystem>

#include <gtest/gtest.h>
#include <httplib.h>

#include "support/Standin.h"
#include "support/TempDir.h"

namespace {

const std::string BUNDLES = "/3.2.2wexo/AssetBundles/Android";
const std::string MD5_LIST = R"([{"file":"/Android","md5":"0123456789abcdef0123456789abcdef"}])";
const std::string SECRET = "outside the resource folder";

class ResourceServerFilesTest : public ::testing::Test {
protected:
    ResourceServerFilesTest() {
        // The leading slash is dropped because Write gets a path relative to the folder, while
        // requests need the slash. The files are written after the Standin member is built, so the
        // server has to find files that were added later.
        resources.Write(BUNDLES.substr(1) + "/md5.json", MD5_LIST);
        resources.Write("video/course 1.mp4", std::string(100'000, 'v'));
        resources.Write("ftp/Model X.json", R"({"60":[50,60,70]})");
        outside.Write("secret.txt", SECRET);
    }

    // The folders are declared before the Standin, so they exist when its options read
    // resources.Path() and are removed only after it is gone.
    TempDir outside;
    TempDir resources;
    Standin standin{{.resourcesDir = resources.Path()}};
};

TEST_F(ResourceServerFilesTest, ServesFilesBelowTheFolderByPath) {
    httplib::Client client = standin.Client();
    const httplib::Result list = client.Get(BUNDLES + "/md5.json");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->status, 200);
    EXPECT_EQ(list->body, MD5_LIST);
    EXPECT_EQ(list->get_header_value("Content-Type"), "application/json");

    // The file name holds a space, so this passes only if the server decodes %20 before it looks
    // for the file.
    const httplib::Result table = client.Get("/ftp/Model%20X.json");
    ASSERT_TRUE(table);
    EXPECT_EQ(table->status, 200);
    EXPECT_EQ(table->body, R"({"60":[50,60,70]})");
}

TEST_F(ResourceServerFilesTest, ReportsTheFullLengthOnHeadWithoutSendingTheFile) {
    struct Case {
        std::string path;
        std::size_t length;
        // Compressing a reply would change or drop its Content-Length, so the length must be the
        // same whether or not the client accepts gzip.
        bool acceptsCompression;
    };
    const Case CASES[] = {
        {"/video/course%201.mp4", 100'000, false},
        {"/video/course%201.mp4", 100'000, true},
        {BUNDLES + "/md5.json", MD5_LIST.size(), true}, // a type the library would compress
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.path + (c.acceptsCompression ? " with gzip accepted" : ""));
        httplib::Headers headers;
        if (c.acceptsCompression)
            headers.emplace("Accept-Encoding", "gzip, deflate");
        const httplib::Result head = standin.Client().Head(c.path, headers);
        ASSERT_TRUE(head);
        EXPECT_EQ(head->status, 200);
        EXPECT_EQ(head->get_header_value("Content-Length"), std::to_string(c.length));
        // A HEAD reply announces the file's length but carries no body; the GET below, sent with
        // the same headers, shows that the announced length is right.
        EXPECT_TRUE(head->body.empty());
        const httplib::Result whole = standin.Client().Get(c.path, headers);
        ASSERT_TRUE(whole);
        EXPECT_EQ(whole->body.size(), c.length);
    }
}

TEST_F(ResourceServerFilesTest, AnswersMissingFilesAndFoldersWith404) {
    // A folder is answered like a missing file, with or without the trailing slash, so no listing
    // is given.
    for (const char* path : {"/video/none.mp4", "/ftp/", "/ftp", "/3.2.2wexo/AssetBundles/Android/missing"}) {
        SCOPED_TRACE(path);
        const httplib::Result result = standin.Client().Get(path);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, 404);
    }
    const httplib::Result head = standin.Client().Head("/video/none.mp4");
    ASSERT_TRUE(head);
    EXPECT_EQ(head->status, 404);
}

TEST_F(ResourceServerFilesTest, RefusesEveryPathThatLeavesTheFolder) {
    const std::filesystem::path root = resources.Path();
    std::filesystem::create_symlink(outside / "secret.txt", root / "video" / "link.mp4");
    std::filesystem::create_directory_symlink(outside.Path(), root / "out");
    // Climbs out of the served folder and names the other one by its last path component, which
    // reaches the secret file when both temporary folders share a parent.
    const std::string relativeOutside = "/../" + outside.Path().filename().string() + "/secret.txt";

    struct Case {
        const char* what;
        std::string path;
        int status;
    };
    // Paths are refused in two ways: 400 for a form that is not accepted, and 403 for a
    // well-formed path whose link leads out. The dot segment gets 400 although its file lies
    // inside the folder. The absolute path is sent with a doubled slash, as in
    // "//tmp/x/secret.txt".
    const Case CASES[] = {
        {"parent segment", relativeOutside, 400},
        {"parent after a folder", "/video/.." + relativeOutside, 400},
        {"encoded parent", "/%2e%2e/" + outside.Path().filename().string() + "/secret.txt", 400},
        {"absolute path", "/" + (outside / "secret.txt").string(), 400},
        {"dot segment", "/video/./course%201.mp4", 400},
        {"backslash", "/video\\..\\..\\secret.txt", 400},
        {"file link out", "/video/link.mp4", 403},
        {"folder link out", "/out/secret.txt", 403},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        const httplib::Result result = standin.Client().Get(c.path);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, c.status);
        // The status alone would not show a leak, so the body is searched for the secret text as
        // well.
        EXPECT_EQ(result->body.find(SECRET), std::string::npos);
    }
}

TEST_F(ResourceServerFilesTest, FollowsLinksThatStayInsideTheFolder) {
    const std::filesystem::path root = resources.Path();
    // The link's target is an absolute path, but it ends inside the folder, so it is served: what
    // counts is where a link leads, not that it is one.
    std::filesystem::create_symlink(root / "ftp" / "Model X.json", root / "ftp" / "alias.json");
    const httplib::Result result = standin.Client().Get("/ftp/alias.json");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 200);
    EXPECT_EQ(result->body, R"({"60":[50,60,70]})");
}

TEST_F(ResourceServerFilesTest, ServesOnlyGetAndHead) {
    // The file exists, so the 404 comes from the method: a POST is answered as if there were
    // nothing at that path.
    const httplib::Result result = standin.Client().Post(BUNDLES + "/md5.json", "{}", "application/json");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 404);
}

} // namespace
