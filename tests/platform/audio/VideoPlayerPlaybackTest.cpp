/*
 * Checks VideoPlayer from preparation to the end of playback, mostly on small MP4 files written to
 * a temporary folder. A player gets its facts from a VideoSource, becomes prepared in a later
 * frame, and then advances its position with each stepped frame. HeldVideoSource replaces the
 * normal source where a test must decide when the answer comes. Recorders on the player's events
 * count starts, seeks, ends and errors. The last test calls the movie box reader directly, without
 * a player.
 */
#include <fstream>
#include <functional>

#include <gtest/gtest.h>

#include "platform/audio/FileVideoSource.h"
#include "platform/audio/SoundFileBytes.h"
#include "platform/audio/VideoPlayer.h"
#include "support/EngineTest.h"
#include "support/EventRecorder.h"
#include "support/TempDir.h"

namespace {

using namespace std::chrono_literals;
using SoundFileBytes::Bytes;

// Binary mode keeps the bytes unchanged on every platform. The stream closes on return, so the
// file is complete before a player opens it.
void WriteFile(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Answers every URL with the same facts once the test says so, as a server would later.
class HeldVideoSource final : public VideoSource {
public:
    // The reply can be a value or an error; it is kept and given to each waiting operation.
    explicit HeldVideoSource(Result<VideoInfo> answer) : reply(std::move(answer)) {}
    // Records the URL and leaves the operation open. The caller gets a copy of the stored
    // operation, so Answer depends on both copies sharing one state.
    AsyncOperation<Result<VideoInfo>> Open(const std::string& url) override {
        urls.push_back(url);
        pending.push_back(AsyncOperation<Result<VideoInfo>>());
        return pending.back();
    }
    void Answer() {
        for (AsyncOperation<Result<VideoInfo>>& operation : pending)
            operation.Complete(reply);
        // Forgetting the answered operations keeps a second Answer from completing them again.
        pending.clear();
    }
    std::vector<std::string> urls;

private:
    Result<VideoInfo> reply;
    std::vector<AsyncOperation<Result<VideoInfo>>> pending;
};

// The installed source is shared by the whole process, so the destructor removes it; otherwise a
// held source from one test would receive the URLs of the next.
class VideoPlayerPlaybackTest : public EngineTest {
protected:
    ~VideoPlayerPlaybackTest() override { VideoSource::Install(nullptr); }

    // A player on a local MP4 file of the given length at 30 frames per second, prepared.
    VideoPlayer& PreparedPlayer(double seconds) {
        const std::filesystem::path file = folder / "course.mp4";
        WriteFile(file, SoundFileBytes::Mp4(seconds, 30));
        VideoPlayer& player = AddObjectWith<VideoPlayer>("Video");
        player.playOnAwake = false;
        player.SetUrl(file.string());
        player.Prepare();
        // EXPECT is used because ASSERT can only return from void functions. A failed preparation
        // is therefore reported here, and the test still goes on with the unprepared player.
        EXPECT_TRUE(StepUntil([&] { return player.isPrepared(); }, 1s));
        return player;
    }

    TempDir folder;
};

TEST_F(VideoPlayerPlaybackTest, PrepareReadsLengthAndFrameRateFromTheFile) {
    VideoPlayer& player = AddObjectWith<VideoPlayer>("Video");
    player.playOnAwake = false;
    WriteFile(folder / "intro.mp4", SoundFileBytes::Mp4(12.5, 25));
    player.SetUrl("file://" + (folder / "intro.mp4").string());
    EventRecorder<> prepared(player.prepareCompleted);
    player.Prepare();
    EXPECT_FALSE(player.isPrepared()); // Never inside the call.
    Step();
    EXPECT_TRUE(player.isPrepared());
    EXPECT_EQ(prepared.Count(), 1u);
    EXPECT_DOUBLE_EQ(player.length(), 12.5);
    EXPECT_DOUBLE_EQ(player.frameRate(), 25.0);
    // 12.5 s at 25 frames per second is 312.5, rounded up to 313. The file's own sample table says
    // 312, so the count follows from length and rate.
    EXPECT_EQ(player.frameCount(), 313u);
    EXPECT_FALSE(player.isPlaying());
}

// The position adds up as 1 s at speed 1, 1 s at speed 2 and 2 s at speed 0.5: 1, then 3, then 4
// s. At 30 frames per second, 4 s is frame 120. A negative speed becomes 0 and does not play
// backwards.
TEST_F(VideoPlayerPlaybackTest, ThePlaybackRateScalesTheAdvance) {
    VideoPlayer& player = PreparedPlayer(60);
    EventRecorder<> started(player.started);
    player.Play();
    StepFor(1s);
    EXPECT_EQ(started.Count(), 1u);
    EXPECT_NEAR(player.time(), 1.0, 1e-9);
    player.SetPlaybackSpeed(2.0f);
    StepFor(1s);
    EXPECT_NEAR(player.time(), 3.0, 1e-9);
    player.SetPlaybackSpeed(0.5f);
    StepFor(2s);
    EXPECT_NEAR(player.time(), 4.0, 1e-9);
    EXPECT_EQ(player.frame(), 120);
    player.SetPlaybackSpeed(-1.0f);
    EXPECT_EQ(player.playbackSpeed(), 0.0f);
}

// SetTime changes the position at once, but the event waits for the next frame, so a handler never
// runs inside the call. Targets outside the video are clamped to 0 and its length.
TEST_F(VideoPlayerPlaybackTest, SeekMovesThePositionAndReportsInTheNextFrame) {
    VideoPlayer& player = PreparedPlayer(60);
    EventRecorder<> seeks(player.seekCompleted);
    player.Play();
    Step();
    player.SetTime(42.0);
    EXPECT_DOUBLE_EQ(player.time(), 42.0);
    EXPECT_EQ(seeks.Count(), 0u);
    Step();
    EXPECT_EQ(seeks.Count(), 1u);
    EXPECT_NEAR(player.time(), 42.0 + FRAME_SECONDS, 1e-6); // Playing on from there.
    player.SetTime(500);
    EXPECT_DOUBLE_EQ(player.time(), 60.0);
    player.SetTime(-3);
    EXPECT_DOUBLE_EQ(player.time(), 0.0);
}

TEST_F(VideoPlayerPlaybackTest, TheEndIsReportedOnceAndStopsAVideoThatDoesNotLoop) {
    VideoPlayer& player = PreparedPlayer(2);
    EventRecorder<> ends(player.loopPointReached);
    player.Play();
    // One second past the end, the position must rest at 2.0; unlike an AudioSource, the player
    // does not go back to 0 by itself.
    StepFor(3s);
    EXPECT_EQ(ends.Count(), 1u);
    EXPECT_FALSE(player.isPlaying());
    EXPECT_DOUBLE_EQ(player.time(), 2.0);
    player.Play(); // Starts again from the beginning.
    StepFor(1s);
    EXPECT_TRUE(player.isPlaying());
    EXPECT_NEAR(player.time(), 1.0, 1e-9);
}

TEST_F(VideoPlayerPlaybackTest, ALoopingVideoWrapsAndReportsEachEnd) {
    VideoPlayer& player = PreparedPlayer(2);
    EventRecorder<> ends(player.loopPointReached);
    player.isLooping = true;
    player.Play();
    // A 2 s video played for 5 s reaches its end at 2 s and 4 s, and is then 1 s into the third
    // round.
    StepFor(5s);
    EXPECT_EQ(ends.Count(), 2u);
    EXPECT_TRUE(player.isPlaying());
    EXPECT_NEAR(player.time(), 1.0, 1e-6);
}

TEST_F(VideoPlayerPlaybackTest, PauseHoldsAndStopForgetsThePreparation) {
    VideoPlayer& player = PreparedPlayer(10);
    player.Play();
    StepFor(1s);
    player.Pause();
    StepFor(1s);
    EXPECT_TRUE(player.isPaused());
    EXPECT_NEAR(player.time(), 1.0, 1e-9);
    // Stop drops the facts read from the file, so the length is 0 again until the next
    // preparation, whereas Pause keeps them.
    player.Stop();
    EXPECT_FALSE(player.isPrepared());
    EXPECT_EQ(player.time(), 0.0);
    EXPECT_EQ(player.length(), 0.0);
}

TEST_F(VideoPlayerPlaybackTest, PlayAndSeekBeforePreparedTakeEffectOnceTheSourceAnswers) {
    auto source = std::make_unique<HeldVideoSource>(VideoInfo{.length = 30, .frameRate = 30});
    // The reference is taken before the pointer is moved into Install; the object itself stays
    // where it is, so the test can still reach it.
    HeldVideoSource& held = *source;
    VideoSource::Install(std::move(source));
    VideoPlayer& player = AddObjectWith<VideoPlayer>("Video");
    player.playOnAwake = false;
    player.SetUrl("http://127.0.0.1:1/video/KC01001PNX01.mp4");
    EventRecorder<> started(player.started);
    EventRecorder<> seeks(player.seekCompleted);
    // Both requests come before the length is known and have to be remembered until the source
    // answers.
    player.SetTime(10);
    player.Play();
    StepFor(1s);
    EXPECT_FALSE(player.isPrepared());
    EXPECT_EQ(started.Count(), 0u);
    // Waiting for a second of frames must not open the URL again.
    ASSERT_EQ(held.urls.size(), 1u);
    EXPECT_EQ(held.urls[0], "http://127.0.0.1:1/video/KC01001PNX01.mp4");

    held.Answer();
    Step();
    EXPECT_TRUE(player.isPlaying());
    EXPECT_EQ(seeks.Count(), 1u);
    EXPECT_EQ(started.Count(), 1u);
    StepFor(1s);
    // The remembered seek to 10 s and one second of playing give 11 s; the frame that started
    // playback added nothing.
    EXPECT_NEAR(player.time(), 11.0, 1e-6);
}

TEST_F(VideoPlayerPlaybackTest, PlayOnAwakeStartsAPlayerThatHasAUrl) {
    WriteFile(folder / "pilot.mp4", SoundFileBytes::Mp4(5, 30));
    GameObject& object = GameObject::Create("Pilot");
    // An inactive object lets the URL be set before the component wakes; on an active one,
    // playOnAwake could find no URL.
    object.SetActive(false);
    VideoPlayer& player = object.AddComponent<VideoPlayer>();
    player.SetUrl((folder / "pilot.mp4").string());
    object.SetActive(true);
    StepFor(1s);
    EXPECT_TRUE(player.isPlaying());
}

// Play is called without Prepare, so it has to start the preparation itself. Each failure must
// arrive as exactly one error within one frame and leave the player unprepared.
TEST_F(VideoPlayerPlaybackTest, BadOrMissingVideosAreReportedAsErrors) {
    struct Case {
        const char* what;
        // A function, so that a case writes its file only when its turn comes.
        std::function<std::string()> url;
        const char* reason;
    };
    const Case CASES[] = {
        {"missing file", [&] { return (folder / "absent.mp4").string(); }, "absent.mp4"},
        {"no URL", [] { return std::string(); }, "without a URL"},
        {"URL of no known kind", [] { return std::string("ftp://127.0.0.1:9/video/a.mp4"); }, "no video source"},
        {"cut movie box",
         [&] {
             Bytes bytes = SoundFileBytes::Mp4(5, 30);
             // The movie box is last in the file, so the cut leaves its stated size 20 bytes
             // larger than what remains.
             bytes.resize(bytes.size() - 20);
             WriteFile(folder / "cut.mp4", bytes);
             return (folder / "cut.mp4").string();
         },
         "does not fit"},
        {"no movie box",
         [&] {
             WriteFile(folder / "bare.mp4", SoundFileBytes::Box("mdat", Bytes(10, std::byte{0})));
             return (folder / "bare.mp4").string();
         },
         "no movie box"},
        {"movie header of time scale 0",
         [&] {
             WriteFile(
                 folder / "zero.mp4",
                 SoundFileBytes::Box("moov", SoundFileBytes::Box("mvhd", SoundFileBytes::TimingHeader(0, 10, 80))));
             return (folder / "zero.mp4").string();
         },
         "time scale of 0"},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        VideoPlayer& player = AddObjectWith<VideoPlayer>("Video");
        player.playOnAwake = false;
        EventRecorder<const std::string&> errors(player.errorReceived);
        player.SetUrl(c.url());
        player.Play();
        Step();
        ASSERT_EQ(errors.Count(), 1u);
        EXPECT_NE(errors.Last().find(c.reason), std::string::npos) << errors.Last();
        EXPECT_FALSE(player.isPrepared());
        EXPECT_FALSE(player.isPlaying());
    }
}

// The reader takes the content of a movie box without that box's own header. 3000 units at 600 per
// second give 5 s, and with no track to measure, the rate falls back to 30.
TEST(FileVideoSourceTest, TheFrameRateFallsBackWhenThereIsNoVideoTrack) {
    const Bytes movie = SoundFileBytes::Box("mvhd", SoundFileBytes::TimingHeader(600, 3000, 80));
    Result<VideoInfo> info = FileVideoSource::ReadMovieBox(movie);
    ASSERT_TRUE(info) << info.error().message;
    EXPECT_DOUBLE_EQ(info->length, 5.0);
    EXPECT_DOUBLE_EQ(info->frameRate, 30.0);
}

} // namespace
