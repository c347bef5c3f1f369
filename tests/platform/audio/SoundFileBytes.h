#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

// Builders of small, valid sound and video files for the tests: silent WAV and MP3, and an
// MP4 container with the boxes a player reads to prepare (no pictures).
namespace SoundFileBytes {

using Bytes = std::vector<std::byte>;

inline void PutLittle(Bytes& out, std::uint64_t value, int count) {
    for (int i = 0; i < count; ++i)
        out.push_back(static_cast<std::byte>((value >> (8 * i)) & 0xFF));
}

inline void PutBig(Bytes& out, std::uint64_t value, int count) {
    for (int i = count - 1; i >= 0; --i)
        out.push_back(static_cast<std::byte>((value >> (8 * i)) & 0xFF));
}

inline void PutText(Bytes& out, std::string_view text) {
    for (char c : text)
        out.push_back(static_cast<std::byte>(c));
}

inline void PutChunk(Bytes& out, std::string_view id, const Bytes& body) {
    PutText(out, id);
    PutLittle(out, body.size(), 4);
    out.insert(out.end(), body.begin(), body.end());
    if (body.size() % 2 == 1)
        out.push_back(std::byte{0});
}

struct WavShape {
    int frequency = 8000;
    int channels = 1;
    int bitsPerSample = 16;
    long long frames = 8000; // one second at 8 kHz
    int formatTag = 1;       // PCM
    bool withListChunk = false;
};

// A RIFF WAVE file of silence.
inline Bytes Wav(const WavShape& shape) {
    const int blockAlign = shape.channels * shape.bitsPerSample / 8;
    Bytes format;
    PutLittle(format, static_cast<std::uint64_t>(shape.formatTag), 2);
    PutLittle(format, static_cast<std::uint64_t>(shape.channels), 2);
    PutLittle(format, static_cast<std::uint64_t>(shape.frequency), 4);
    PutLittle(format, static_cast<std::uint64_t>(shape.frequency * blockAlign), 4);
    PutLittle(format, static_cast<std::uint64_t>(blockAlign), 2);
    PutLittle(format, static_cast<std::uint64_t>(shape.bitsPerSample), 2);
    Bytes chunks;
    PutChunk(chunks, "fmt ", format);
    if (shape.withListChunk) {
        Bytes info;
        PutText(info, "INFOISFT");
        PutLittle(info, 3, 4);
        PutText(info, "ab");
        info.push_back(std::byte{0}); // odd length, padded
        PutChunk(chunks, "LIST", info);
    }
    PutChunk(chunks, "data", Bytes(static_cast<std::size_t>(shape.frames * blockAlign), std::byte{0}));
    Bytes file;
    PutText(file, "RIFF");
    PutLittle(file, chunks.size() + 4, 4);
    PutText(file, "WAVE");
    file.insert(file.end(), chunks.begin(), chunks.end());
    return file;
}

inline Bytes SilentWav(double seconds, int frequency = 8000) {
    return Wav({.frequency = frequency, .frames = static_cast<long long>(seconds * frequency)});
}

// MPEG-1 layer III frames at 128 kbit/s, 44.1 kHz, mono; 1152 samples each. The frames carry
// no main data, which decodes as silence.
inline Bytes SilentMp3(int frames, bool withId3Tag = false) {
    Bytes file;
    if (withId3Tag) {
        PutText(file, "ID3");
        PutBig(file, 0x0300, 2); // version 2.3
        file.push_back(std::byte{0});
        PutBig(file, 20, 4); // syncsafe size (small enough to need no packing)
        file.insert(file.end(), 20, std::byte{0});
    }
    for (int i = 0; i < frames; ++i) {
        PutBig(file, 0xFFFB90C4, 4);
        file.insert(file.end(), 417 - 4, std::byte{0});
    }
    return file;
}

inline Bytes Box(std::string_view type, const Bytes& content) {
    Bytes box;
    PutBig(box, content.size() + 8, 4);
    PutText(box, type);
    box.insert(box.end(), content.begin(), content.end());
    return box;
}

inline Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Version 0 movie or media header with the given time scale and duration.
inline Bytes TimingHeader(std::uint32_t timescale, std::uint32_t duration, std::size_t tail) {
    Bytes header;
    PutBig(header, 0, 4); // version and flags
    PutBig(header, 0, 4); // creation
    PutBig(header, 0, 4); // modification
    PutBig(header, timescale, 4);
    PutBig(header, duration, 4);
    header.insert(header.end(), tail, std::byte{0});
    return header;
}

// The "moov" box of a video of the given length with one video track at the frame rate.
inline Bytes MovieBox(double lengthSeconds, int framesPerSecond) {
    constexpr std::uint32_t MOVIE_SCALE = 1000;
    constexpr std::uint32_t TRACK_SCALE = 90000;
    const auto frames = static_cast<std::uint32_t>(lengthSeconds * framesPerSecond);
    Bytes handler;
    PutBig(handler, 0, 4);
    PutBig(handler, 0, 4);
    PutText(handler, "vide");
    handler.insert(handler.end(), 13, std::byte{0});
    Bytes times;
    PutBig(times, 0, 4);
    PutBig(times, 1, 4);
    PutBig(times, frames, 4);
    PutBig(times, TRACK_SCALE / static_cast<std::uint32_t>(framesPerSecond), 4);
    const Bytes media = Join({Box("mdhd", TimingHeader(TRACK_SCALE, frames * (TRACK_SCALE / framesPerSecond), 4)),
                              Box("hdlr", handler), Box("minf", Box("stbl", Box("stts", times)))});
    return Box(
        "moov",
        Join({Box("mvhd", TimingHeader(MOVIE_SCALE, static_cast<std::uint32_t>(lengthSeconds * MOVIE_SCALE), 80)),
              Box("trak", Box("mdia", media))}));
}

// A whole MP4 file; the movie box comes after the (empty) picture data, as cameras write it.
inline Bytes Mp4(double lengthSeconds, int framesPerSecond) {
    Bytes brand;
    PutText(brand, "isom");
    PutBig(brand, 0x200, 4);
    PutText(brand, "isommp41");
    return Join({Box("ftyp", brand), Box("mdat", Bytes(64, std::byte{0})), MovieBox(lengthSeconds, framesPerSecond)});
}

} // namespace SoundFileBytes
