#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AppRunTest.h"
#include "platform/media/ImageDecoder.h"

namespace {

// The snapshots of a whole start-up, as --snapshot DIR writes them.
class StartupSnapshotTest : public AppRunTest {
protected:
    std::vector<std::filesystem::path> Written() const {
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(pictures.Path()))
            files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        return files;
    }

    std::vector<std::filesystem::path> WrittenContaining(const std::string& text) const {
        std::vector<std::filesystem::path> files;
        for (const std::filesystem::path& file : Written())
            if (file.filename().string().find(text) != std::string::npos)
                files.push_back(file);
        return files;
    }

    static std::string Read(const std::filesystem::path& file) {
        Result<std::string> text = Files::ReadText(file);
        EXPECT_TRUE(text) << file;
        return text ? *text : "";
    }

    // The width on the display of the loading bar's fill in one snapshot; -1 when it is not drawn.
    static float FillWidth(const std::string& svg) {
        static const std::regex FILL(R"re(<polygon points="([^"]*)"[^>]*><title>[^<]*LoadUI/slider/fill</title>)re");
        std::smatch found;
        if (!std::regex_search(svg, found, FILL))
            return -1;
        std::vector<float> xs;
        std::istringstream points(found[1].str());
        std::string point;
        while (points >> point)
            xs.push_back(std::stof(point.substr(0, point.find(','))));
        if (xs.empty())
            return -1;
        return *std::max_element(xs.begin(), xs.end()) - *std::min_element(xs.begin(), xs.end());
    }

    TempDir pictures;
};

TEST_F(StartupSnapshotTest, TheLoadingBarIsPicturedAsItFills) {
    ASSERT_EQ(Run(server->BaseUrl(), {"--snapshot", pictures.Path().string()}), 0) << AllShown();
    const std::vector<std::filesystem::path> loading = WrittenContaining("-loading-");
    ASSERT_GE(loading.size(), 10u) << "a picture at each tenth the bar passes";
    for (const std::filesystem::path& file : loading) {
        SCOPED_TRACE(file.filename().string());
        // "0007-loading-50.svg": the bar has just passed half of its 1400 points.
        const std::string name = file.stem().string();
        const float percent = std::stof(name.substr(name.rfind('-') + 1));
        const float width = FillWidth(Read(file));
        EXPECT_GE(width, percent * 14 - 1);
        EXPECT_LE(width, std::min(percent * 14 + 141, 1401.0f));
    }
    EXPECT_FALSE(WrittenContaining("-loading-100").empty()) << "and full";
}

TEST_F(StartupSnapshotTest, TheHomeScreenIsPicturedWithItsEntriesAndItsRidersBadgeOnceItsDataHasArrived) {
    ASSERT_EQ(Run(server->BaseUrl(), {"--snapshot", pictures.Path().string()}), 0) << AllShown();
    const std::vector<std::filesystem::path> home = WrittenContaining("-opened-HomeUI");
    ASSERT_EQ(home.size(), 1u);
    const std::string svg = Read(home.front());
    // The rider's own figures and plan, not the template's placeholders ("骑手", "0.00", "创建计划").
    for (const char* entry :
         {"课程", "比赛", "训练", "装备", "生涯", "排行", "设置", "好友", "晨风骑士", "19.75公里", "开始训练"}) {
        SCOPED_TRACE(entry);
        EXPECT_NE(svg.find(std::string(">") + entry + "</text>"), std::string::npos);
    }
    EXPECT_NE(svg.find("font-family=\""), std::string::npos);
    static const std::regex HEAD(
        R"re(<image x="([0-9.]+)" y="([0-9.]+)" width="([0-9.]+)" height="([0-9.]+)"[^>]*href="data:image/png;base64,[^"]+"><title>[^<]*userinfo/img_head)re");
    std::smatch head;
    ASSERT_TRUE(std::regex_search(svg, head, HEAD)) << "the badge's picture is embedded";

    if (std::system("command -v rsvg-convert >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "rsvg-convert is not installed (scripts/install-deps installs librsvg2-bin)";
    const std::filesystem::path png = pictures.Path() / "home.png";
    const std::string command = "rsvg-convert -o '" + png.string() + "' '" + home.front().string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    Result<std::string> bytes = Files::ReadText(png);
    ASSERT_TRUE(bytes);
    Result<Texture> picture = ImageDecoder::Decode(*bytes);
    ASSERT_TRUE(picture);
    // The centre of the badge's picture shows the head icon's colour (#E5785B).
    const int x = static_cast<int>(std::stof(head[1].str()) + std::stof(head[3].str()) / 2);
    const int y = static_cast<int>(std::stof(head[2].str()) + std::stof(head[4].str()) / 2);
    ASSERT_LT(x, picture->width);
    ASSERT_LT(y, picture->height);
    const std::uint8_t* pixel = &picture->pixels[(static_cast<std::size_t>(y) * picture->width + x) * 4];
    EXPECT_NEAR(pixel[0], 0xE5, 30);
    EXPECT_NEAR(pixel[1], 0x78, 30);
    EXPECT_NEAR(pixel[2], 0x5B, 30);
}

// The partner app's FTP exam ends on its result screen, which waits for the test's upload (sent
// 3 s after the end) behind a waiting panel: the picture shows the answered result, with the
// value the trace gives, and the rider taps the end button only after it.
TEST_F(StartupSnapshotTest, TheFtpResultIsPicturedWithItsValueOnceItsUploadIsAnswered) {
    const std::string rider = std::string(CYCLEGAME_RIDERS_DIR) + "/ftp.json";
    ASSERT_EQ(Run(server->BaseUrl(), {"--rider", rider, "--snapshot", pictures.Path().string()}), 0) << AllShown();
    const std::vector<std::filesystem::path> result = WrittenContaining("-opened-FTPResultUI");
    ASSERT_EQ(result.size(), 1u);
    const std::string svg = Read(result.front());
    EXPECT_EQ(svg.find("正在保存测试结果"), std::string::npos) << "not the waiting panel";
    EXPECT_NE(svg.find(">您的FTP</text>"), std::string::npos);
    const auto figures = std::find_if(traced.begin(), traced.end(),
                                      [](const std::string& line) { return line.starts_with("hud result: FTP "); });
    ASSERT_NE(figures, traced.end());
    const std::size_t start = std::string("hud result: FTP ").size();
    const std::string value = figures->substr(start, figures->find(" |") - start);
    EXPECT_NE(value, "0w") << "the shipped rider's test measured a value";
    EXPECT_NE(svg.find(">" + value + "</text>"), std::string::npos) << value;
    const auto uploaded = std::find(traced.begin(), traced.end(), "ftp result uploaded");
    const auto ended = std::find(traced.begin(), traced.end(), "rider taps: step 3: tap FTPResultUI/panel/end");
    EXPECT_LT(uploaded, ended);
    // The tap's line comes before the loading view that its quit opens at once.
    EXPECT_NE(std::find(ended, traced.end(), "screen opened: LobbyUI/LoadUI"), traced.end());
    EXPECT_EQ(std::find(traced.begin(), traced.end(), "ftp result: the end waits for the upload"), traced.end());
}

} // namespace
