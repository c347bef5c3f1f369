#include "platform/audio/WebVideoSource.h"

#include <fstream>

#include <gtest/gtest.h>

#include "platform/audio/SoundFileBytes.h"
#include "platform/audio/VideoPlayer.h"
#include "platform/net/WebTransfers.h"
#include "support/EngineTest.h"
#include "support/EventRecorder.h"
#include "support/Standin.h"
#include "support/TempDir.h"

namespace {

constexpr int MAX_FRAMES = 300; // bounds only a broken test

// Course videos served by the stand-in resource server on loopback.
class WebVideoSourceTest : public EngineTest {
protected:
    WebVideoSourceTest() {
        std::filesystem::create_directories(resources.Path() / "video");
        Write("video/KC01001.mp4", SoundFileBytes::Mp4(95.5, 25));
        Bytes broken = SoundFileBytes::Mp4(10, 30);
        // The cut hits the movie box at the end, so the transfer succeeds and only the parsing
        // fails.
        broken.resize(broken.size() - 30);
        Write("video/broken.mp4", broken);
    }
    // The transfers object outlives the test. This body runs before the members are destroyed, so
    // idle connections are closed while the server still exists.
    ~WebVideoSourceTest() override { WebTransfers::Instance().CloseIdleConnections(); }

    using Bytes = SoundFileBytes::Bytes;

    void Write(const std::string& name, const Bytes& bytes) {
        std::ofstream(resources.Path() / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    Result<VideoInfo> Open(const std::string& path) {
        AsyncOperation<Result<VideoInfo>> operation = VideoSource::Current().Open(server->BaseUrl() + path);
        for (int frame = 0; frame < MAX_FRAMES && !operation.IsDone(); ++frame) {
            WebTransfers::Instance().WaitForActivity(std::chrono::milliseconds(10));
            Step();
        }
        EXPECT_TRUE(operation.IsDone());
        // An unfinished operation has no value to read, so a timeout error stands in for it.
        return operation.IsDone() ? operation.Value() : Result<VideoInfo>(Error::Timeout("no answer"));
    }

    // Must be declared before the server, which takes its path on construction; the reverse
    // destruction order also keeps the folder until the server is gone.
    TempDir resources;
    Standin server{{.resourcesDir = resources.Path()}};
};

TEST_F(WebVideoSourceTest, ReadsTheLengthOfAServedVideo) {
    Result<VideoInfo> info = Open("/video/KC01001.mp4");
    ASSERT_TRUE(info) << info.error().message;
    EXPECT_DOUBLE_EQ(info->length, 95.5);
    EXPECT_DOUBLE_EQ(info->frameRate, 25.0);
}

TEST_F(WebVideoSourceTest, MissingAndDamagedVideosAreErrorsThatNameTheUrl) {
    struct Case {
        const char* path;
        const char* reason;
    };
    const Case CASES[] = {{"/video/absent.mp4", "status 404"}, {"/video/broken.mp4", "does not fit"}};
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.path);
        Result<VideoInfo> info = Open(c.path);
        ASSERT_FALSE(info);
        EXPECT_NE(info.error().message.find(c.path), std::string::npos) << info.error().message;
        EXPECT_NE(info.error().message.find(c.reason), std::string::npos) << info.error().message;
    }
}

TEST_F(WebVideoSourceTest, APlayerPreparesAndPlaysAServedVideo) {
    VideoPlayer& player = AddObjectWith<VideoPlayer>("Video");
    player.playOnAwake = false;
    player.SetUrl(server->BaseUrl() + "/video/KC01001.mp4");
    EventRecorder<> prepared(player.prepareCompleted);
    // Play alone has to prepare the player first, hence the single prepareCompleted.
    player.Play();
    for (int frame = 0; frame < MAX_FRAMES && !player.isPlaying(); ++frame) {
        WebTransfers::Instance().WaitForActivity(std::chrono::milliseconds(10));
        Step();
    }
    EXPECT_TRUE(player.isPlaying());
    EXPECT_EQ(prepared.Count(), 1u);
    EXPECT_DOUBLE_EQ(player.length(), 95.5);
}

} // namespace
