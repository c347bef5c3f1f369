/*
 * Checks what AudioClip::Decode makes of whole sound files built in memory: WAV lengths from
 * header fields, MP3 lengths from counted frames, and errors for damaged input. Each test walks a
 * table of cases and hands the bytes to Decode together with a clip name. Good cases compare the
 * decoded properties, while bad ones look for the clip name and a reason in the error message.
 * Some damage is done at fixed byte offsets, so it depends on the exact layout that SoundFileBytes
 * writes.
 */
#include <functional>

#include <gtest/gtest.h>

#include "platform/audio/AudioClip.h"
#include "platform/audio/SoundFileBytes.h"

namespace {

using SoundFileBytes::Bytes;

// The length is sample frames over sample rate, whatever the sample width or channel count: 88200
// stereo frames at 44100 Hz give 2.0 s. The extra LIST chunk has a 15-byte body and a pad byte, so
// a reader that skips only the stated size would miss the data chunk by one byte.
TEST(AudioClipDecodeTest, ReadsTheLengthOfWavFiles) {
    struct Case {
        const char* what;
        SoundFileBytes::WavShape shape;
        double seconds;
        int channels;
    };
    const Case CASES[] = {
        {"mono 16-bit", {.frequency = 8000, .channels = 1, .bitsPerSample = 16, .frames = 4000}, 0.5, 1},
        {"stereo 16-bit", {.frequency = 44100, .channels = 2, .bitsPerSample = 16, .frames = 88200}, 2.0, 2},
        {"8-bit", {.frequency = 11025, .channels = 1, .bitsPerSample = 8, .frames = 11025}, 1.0, 1},
        {"float samples",
         {.frequency = 16000, .channels = 1, .bitsPerSample = 32, .frames = 4000, .formatTag = 3},
         0.25,
         1},
        {"odd chunk before the data",
         {.frequency = 8000, .channels = 1, .bitsPerSample = 16, .frames = 2000, .withListChunk = true},
         0.25,
         1},
        {"no samples", {.frequency = 8000, .channels = 1, .bitsPerSample = 16, .frames = 0}, 0.0, 1},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        Result<std::shared_ptr<const AudioClip>> clip = AudioClip::Decode("click", SoundFileBytes::Wav(c.shape));
        ASSERT_TRUE(clip) << clip.error().message;
        EXPECT_EQ((*clip)->name(), "click");
        EXPECT_DOUBLE_EQ((*clip)->length(), c.seconds);
        EXPECT_EQ((*clip)->channels(), c.channels);
        EXPECT_EQ((*clip)->frequency(), c.shape.frequency);
        EXPECT_EQ((*clip)->encoding(), AudioClip::Encoding::Wav);
    }
}

// Each frame holds 1152 samples at 44100 Hz, so 10 frames last 11520 / 44100, about 0.261 s.
TEST(AudioClipDecodeTest, CountsMp3FramesForTheLength) {
    struct Case {
        const char* what;
        Bytes bytes;
        int frames;
    };
    Bytes cutLastFrame = SoundFileBytes::SilentMp3(5);
    // Five frames of 417 bytes lose 100 bytes, which leaves four whole ones and 317 bytes of the
    // fifth.
    cutLastFrame.resize(cutLastFrame.size() - 100);
    Bytes withTrailer = SoundFileBytes::SilentMp3(3);
    // The marker and 125 zeros form a 128-byte trailer, which must not be taken for a damaged
    // frame.
    SoundFileBytes::PutText(withTrailer, "TAG");
    withTrailer.insert(withTrailer.end(), 125, std::byte{0});
    const Case CASES[] = {
        {"plain frames", SoundFileBytes::SilentMp3(10), 10},
        {"behind an ID3 tag", SoundFileBytes::SilentMp3(4, true), 4},
        {"a cut last frame is not counted", cutLastFrame, 4},
        {"an ID3v1 trailer ends the frames", withTrailer, 3},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        Result<std::shared_ptr<const AudioClip>> clip = AudioClip::Decode("1", c.bytes);
        ASSERT_TRUE(clip) << clip.error().message;
        EXPECT_EQ((*clip)->encoding(), AudioClip::Encoding::Mp3);
        EXPECT_EQ((*clip)->frequency(), 44100);
        EXPECT_EQ((*clip)->channels(), 1);
        EXPECT_DOUBLE_EQ((*clip)->length(), c.frames * 1152.0 / 44100.0);
    }
}

TEST(AudioClipDecodeTest, RejectsDamagedSoundWithTheReason) {
    struct Case {
        const char* what;
        std::function<Bytes()> make;
        const char* reason;
    };
    // Returns a maker that changes one byte of a valid WAV. The "fmt " id starts at offset 12, the
    // channel count at 22, the block size at 32 and the "data" id at 36. Channel count and block
    // size are 1 and 2 here, so clearing the low byte makes them 0.
    auto damagedWav = [](std::size_t at, std::uint8_t value) {
        return [at, value] {
            Bytes bytes = SoundFileBytes::SilentWav(0.1);
            bytes[at] = static_cast<std::byte>(value);
            return bytes;
        };
    };
    const Case CASES[] = {
        {"empty", [] { return Bytes{}; }, "unknown sound encoding"},
        {"text",
         [] {
             Bytes b;
             SoundFileBytes::PutText(b, "not a sound at all");
             return b;
         },
         "unknown sound encoding"},
        {"cut in the data",
         [] {
             Bytes b = SoundFileBytes::SilentWav(0.1);
             // The data chunk still states 1600 bytes, but only 1590 are left.
             b.resize(b.size() - 10);
             return b;
         },
         "runs past the end"},
        {"no channels", damagedWav(22, 0), "0 channels"},
        {"no sample rate",
         [] {
             Bytes b = SoundFileBytes::SilentWav(0.1);
             // The sample rate takes four bytes, and 8000 fills more than the lowest one.
             for (int i = 24; i < 28; ++i)
                 b[i] = std::byte{0};
             return b;
         },
         "sample rate of 0"},
        {"no block size", damagedWav(32, 0), "block size of 0"},
        {"format chunk renamed", damagedWav(12, 'X'), "without a format chunk"},
        {"data chunk renamed", damagedWav(36, 'X'), "without a data chunk"},
        {"MP3 frame cut short",
         [] {
             Bytes b = SoundFileBytes::SilentMp3(1);
             b.resize(200);
             return b;
         },
         "cut short"},
        {"ID3 tag with nothing behind it",
         [] {
             Bytes b = SoundFileBytes::SilentMp3(0, true);
             return b;
         },
         "no MPEG audio frame"},
        {"ID3 size past the end",
         [] {
             Bytes b = SoundFileBytes::SilentMp3(0, true);
             // The last byte of the tag size now claims 127 bytes where 20 follow.
             b[9] = std::byte{0x7F};
             return b;
         },
         "runs past the end"},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        Result<std::shared_ptr<const AudioClip>> clip = AudioClip::Decode("broken", c.make());
        ASSERT_FALSE(clip);
        EXPECT_EQ(clip.error().kind, Error::Kind::BadData);
        EXPECT_NE(clip.error().message.find("broken"), std::string::npos) << clip.error().message;
        EXPECT_NE(clip.error().message.find(c.reason), std::string::npos) << clip.error().message;
    }
}

} // namespace
