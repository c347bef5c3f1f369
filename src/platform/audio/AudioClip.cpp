/*
 * Works out a sound's sample rate, channel count and length from its headers, without decoding any
 * samples. Decode picks a parser by the leading bytes: ReadWav walks the RIFF chunks, ReadMp3
 * steps from frame to frame. Both hand back SoundFacts, from which Decode fills the clip; Make
 * fills one from given values instead. ReadU16, ReadU32 and ByteAt do not check bounds, so their
 * callers must test the size first.
 */
#include "platform/audio/AudioClip.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include <fmt/format.h>

namespace {

// Little-endian, as RIFF stores its numbers; at + 2 must not pass the end.
std::uint32_t ReadU16(std::span<const std::byte> bytes, std::size_t at) {
    return std::to_integer<std::uint32_t>(bytes[at]) | std::to_integer<std::uint32_t>(bytes[at + 1]) << 8;
}

std::uint32_t ReadU32(std::span<const std::byte> bytes, std::size_t at) {
    return ReadU16(bytes, at) | ReadU16(bytes, at + 2) << 16;
}

std::uint8_t ByteAt(std::span<const std::byte> bytes, std::size_t at) {
    return std::to_integer<std::uint8_t>(bytes[at]);
}

// Too few bytes count as no match, so a match also proves the length: finding "WAVE" at 8 means
// there are at least the 12 bytes that ReadWav skips.
bool HasTag(std::span<const std::byte> bytes, std::size_t at, std::string_view tag) {
    if (bytes.size() < at + tag.size())
        return false;
    for (std::size_t i = 0; i < tag.size(); ++i)
        if (ByteAt(bytes, at + i) != static_cast<std::uint8_t>(tag[i]))
            return false;
    return true;
}

struct SoundFacts {
    int frequency = 0;
    int channels = 0;
    long long samples = 0;
};

constexpr std::uint32_t WAVE_PCM = 1;
constexpr std::uint32_t WAVE_FLOAT = 3;
constexpr std::uint32_t WAVE_ALAW = 6;
constexpr std::uint32_t WAVE_MULAW = 7;
constexpr std::uint32_t WAVE_EXTENSIBLE = 0xFFFE;
// Both limits also keep the casts to int in ReadWav within range.
constexpr std::uint32_t MAX_CHANNELS = 64;
constexpr std::uint32_t MAX_FREQUENCY = 768000;

// RIFF chunks after the 12-byte "RIFF"/"WAVE" preamble; "fmt " and "data" are needed, a "fact"
// chunk gives the sample count of compressed formats.
Result<SoundFacts> ReadWav(std::span<const std::byte> bytes) {
    std::optional<std::size_t> formatAt;
    std::uint32_t formatSize = 0;
    std::optional<std::uint32_t> dataSize;
    std::optional<std::uint32_t> factSamples;
    std::size_t at = 12;
    // A tail shorter than a chunk header is ignored. The condition also keeps the subtraction
    // below from wrapping.
    while (at + 8 <= bytes.size()) {
        const std::uint32_t size = ReadU32(bytes, at + 4);
        const std::size_t body = at + 8;
        if (size > bytes.size() - body)
            return Error::BadData(fmt::format("WAV chunk at byte {} runs past the end ({} bytes)", at, size));
        if (HasTag(bytes, at, "fmt ")) {
            formatAt = body;
            formatSize = size;
        } else if (HasTag(bytes, at, "data")) {
            dataSize = size;
        } else if (HasTag(bytes, at, "fact") && size >= 4) {
            factSamples = ReadU32(bytes, body);
        }
        // Chunks start on even offsets, so an odd size is followed by one pad byte: a chunk at 12
        // with size 5 has its body at 20 and the next chunk at 26.
        at = body + size + (size & 1);
    }
    // The fields read below take up 16 bytes, and the loop has already checked that the whole
    // chunk lies inside the file.
    if (!formatAt || formatSize < 16)
        return Error::BadData("WAV without a format chunk");
    if (!dataSize)
        return Error::BadData("WAV without a data chunk");

    const std::uint32_t formatTag = ReadU16(bytes, *formatAt);
    const std::uint32_t channels = ReadU16(bytes, *formatAt + 2);
    const std::uint32_t frequency = ReadU32(bytes, *formatAt + 4);
    const std::uint32_t byteRate = ReadU32(bytes, *formatAt + 8);
    const std::uint32_t blockAlign = ReadU16(bytes, *formatAt + 12);
    if (channels == 0 || channels > MAX_CHANNELS)
        return Error::BadData(fmt::format("WAV with {} channels", channels));
    if (frequency == 0 || frequency > MAX_FREQUENCY)
        return Error::BadData(fmt::format("WAV with a sample rate of {}", frequency));
    if (blockAlign == 0)
        return Error::BadData("WAV with a block size of 0");

    SoundFacts facts{static_cast<int>(frequency), static_cast<int>(channels), 0};
    const bool isPlainSamples = formatTag == WAVE_PCM || formatTag == WAVE_FLOAT || formatTag == WAVE_ALAW ||
                                formatTag == WAVE_MULAW || formatTag == WAVE_EXTENSIBLE;
    if (isPlainSamples) {
        // A block holds one sample for every channel, so this is a count per channel: 176400 bytes
        // in blocks of 4 give 44100. An incomplete last block is dropped.
        facts.samples = *dataSize / blockAlign;
    } else if (factSamples) {
        facts.samples = *factSamples;
    } else {
        if (byteRate == 0)
            return Error::BadData(fmt::format("WAV format {} without a byte rate", formatTag));
        // An estimate: bytes over byte rate is seconds, times the sample rate. 8000 bytes at 4000
        // per second and 22050 Hz give 44100 samples. The product is taken in double because it
        // could overflow 32 bits.
        facts.samples = static_cast<long long>(static_cast<double>(*dataSize) * frequency / byteRate);
    }
    return facts;
}

// One MPEG audio frame header (layers I to III, MPEG 1, 2 and 2.5).
struct MpegFrame {
    std::size_t size = 0;
    int frequency = 0;
    int channels = 0;
    int samplesPerFrame = 0;
};

// Null means that no usable header starts at this offset, including when fewer than 4 bytes
// remain; ReadMp3 ends its count on it.
std::optional<MpegFrame> ReadMpegHeader(std::span<const std::byte> bytes, std::size_t at) {
    if (at + 4 > bytes.size())
        return std::nullopt;
    const std::uint8_t b1 = ByteAt(bytes, at + 1);
    const std::uint8_t b2 = ByteAt(bytes, at + 2);
    const std::uint8_t b3 = ByteAt(bytes, at + 3);
    // A frame starts with eleven set bits: the whole first byte and the top three of the second.
    if (ByteAt(bytes, at) != 0xFF || (b1 & 0xE0) != 0xE0)
        return std::nullopt;
    const int version = (b1 >> 3) & 3;   // 0: 2.5, 1: reserved, 2: MPEG 2, 3: MPEG 1
    const int layerBits = (b1 >> 1) & 3; // 1: III, 2: II, 3: I
    const int bitrateIndex = b2 >> 4;
    const int rateIndex = (b2 >> 2) & 3;
    // Besides refusing reserved values and frames without a stated bitrate, this keeps the table
    // indexes below in range and the frequency, a divisor, above zero.
    if (version == 1 || layerBits == 0 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3)
        return std::nullopt;
    const int layer = 4 - layerBits;
    const bool isMpeg1 = version == 3;

    static constexpr std::array<std::array<int, 15>, 5> BITRATES_KBPS{{
        {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448}, // MPEG 1, layer I
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},    // MPEG 1, layer II
        {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},     // MPEG 1, layer III
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},    // MPEG 2/2.5, layer I
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},         // MPEG 2/2.5, layers II, III
    }};
    static constexpr std::array<std::array<int, 3>, 4> FREQUENCIES{
        {{11025, 12000, 8000}, {0, 0, 0}, {22050, 24000, 16000}, {44100, 48000, 32000}}};

    const std::size_t table = isMpeg1 ? static_cast<std::size_t>(layer - 1) : (layer == 1 ? 3u : 4u);
    const int bitrate = BITRATES_KBPS[table][static_cast<std::size_t>(bitrateIndex)] * 1000;
    MpegFrame frame;
    frame.frequency = FREQUENCIES[static_cast<std::size_t>(version)][static_cast<std::size_t>(rateIndex)];
    frame.channels = (b3 >> 6) == 3 ? 1 : 2;
    frame.samplesPerFrame = layer == 1 ? 384 : (layer == 3 && !isMpeg1 ? 576 : 1152);
    const int padding = (b2 >> 1) & 1;
    if (layer == 1)
        frame.size = static_cast<std::size_t>((12 * bitrate / frame.frequency + padding) * 4);
    else
        frame.size = static_cast<std::size_t>(frame.samplesPerFrame / 8 * bitrate / frame.frequency + padding);
    return frame;
}

// Skips an ID3v2 tag, then counts whole frames; a trailing ID3v1 tag or a cut last frame ends
// the count. The first frame must follow the tag directly.
Result<SoundFacts> ReadMp3(std::span<const std::byte> bytes) {
    std::size_t at = 0;
    if (HasTag(bytes, 0, "ID3")) {
        if (bytes.size() < 10)
            return Error::BadData("ID3 tag cut short");
        std::size_t tagSize = 0;
        // The size has 7 bits in each of four bytes, highest first, with the top bit clear: 00 00
        // 02 01 is 2 * 128 + 1 = 257.
        for (std::size_t i = 6; i < 10; ++i) {
            const std::uint8_t part = ByteAt(bytes, i);
            if (part & 0x80)
                return Error::BadData("ID3 tag with a damaged size");
            tagSize = tagSize << 7 | part;
        }
        // The stored size counts neither the 10-byte header nor the optional footer of the same
        // length.
        const bool hasFooter = (ByteAt(bytes, 5) & 0x10) != 0;
        at = 10 + tagSize + (hasFooter ? 10 : 0);
        if (at > bytes.size())
            return Error::BadData("ID3 tag runs past the end");
    }
    std::optional<MpegFrame> first = ReadMpegHeader(bytes, at);
    if (!first)
        return Error::BadData(fmt::format("no MPEG audio frame at byte {}", at));
    long long frames = 0;
    // A header found here proves that at + 4 is within the bytes, so the subtraction below cannot
    // wrap. Later frames add only to the count; the rate, channels and samples per frame come from
    // the first.
    while (std::optional<MpegFrame> frame = ReadMpegHeader(bytes, at)) {
        if (frame->size < 4 || frame->size > bytes.size() - at)
            break;
        ++frames;
        at += frame->size;
    }
    if (frames == 0)
        return Error::BadData("MPEG audio frame cut short");
    return SoundFacts{first->frequency, first->channels, frames * first->samplesPerFrame};
}

} // namespace

Result<std::shared_ptr<const AudioClip>> AudioClip::Decode(std::string name, std::span<const std::byte> bytes) {
    Encoding encoding = Encoding::Wav;
    // Starts as an error, so bytes that match neither branch fail with this message.
    Result<SoundFacts> facts = Error::BadData("unknown sound encoding");
    if (HasTag(bytes, 0, "RIFF") && HasTag(bytes, 8, "WAVE")) {
        facts = ReadWav(bytes);
    } else if (HasTag(bytes, 0, "ID3") || ReadMpegHeader(bytes, 0)) {
        encoding = Encoding::Mp3;
        facts = ReadMp3(bytes);
    }
    if (!facts)
        return Error::BadData(fmt::format("sound \"{}\": {}", name, facts.error().message));

    // The constructor is private, which rules out std::make_shared.
    auto clip = std::shared_ptr<AudioClip>(new AudioClip());
    clip->clipName = std::move(name);
    clip->sampleRate = facts->frequency;
    clip->channelCount = facts->channels;
    clip->sampleCount = facts->samples;
    // The division is defined because both parsers refuse a frequency of 0.
    clip->lengthSeconds = static_cast<double>(facts->samples) / facts->frequency;
    clip->format = encoding;
    return std::shared_ptr<const AudioClip>(std::move(clip));
}

// Values that are not positive are replaced rather than refused: 44100 Hz, one channel, length 0.
// The sample count follows from the corrected values, so 0.5 seconds at 44100 Hz gives 22050. The
// encoding stays Wav.
std::shared_ptr<const AudioClip> AudioClip::Make(std::string name, double lengthSeconds, int frequency, int channels) {
    auto clip = std::shared_ptr<AudioClip>(new AudioClip());
    clip->clipName = std::move(name);
    clip->sampleRate = frequency > 0 ? frequency : 44100;
    clip->channelCount = channels > 0 ? channels : 1;
    clip->lengthSeconds = lengthSeconds > 0 ? lengthSeconds : 0;
    clip->sampleCount = static_cast<long long>(clip->lengthSeconds * clip->sampleRate);
    return clip;
}
