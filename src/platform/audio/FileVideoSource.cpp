/*
 * Walks the nested boxes of an MP4 file to learn how long the video runs and how many frames a
 * second it shows. Open turns a URL into a path for ReadFile, which hops between top-level boxes
 * on disk and loads just the content of "moov" into memory. ReadMovieBox works on those bytes
 * alone: the length is required, while a missing frame rate leaves the default in VideoInfo. Both
 * walks rely on ReadBoxHeader to reject sizes that would leave the enclosing data, and the spans
 * passed around borrow the caller's buffer.
 */
#include "platform/audio/FileVideoSource.h"

#include <array>
#include <cstdint>
#include <fstream>
#include <functional>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

#include <fmt/format.h>

namespace {

// Bounds the buffer ReadFile allocates, because the size it asks for comes from the file itself.
// The shift gives 67,108,864 bytes.
constexpr std::uint64_t MAX_MOVIE_BOX = 64ull << 20; // The index of a long video stays far below this.
constexpr std::string_view FILE_SCHEME = "file://";

// Each step shifts the earlier bytes up by eight bits, so 00 00 01 02 gives 258. The caller must
// have checked that at + count lies within the bytes, and count may be at most 8 before the top
// bytes are lost.
std::uint64_t ReadBigEndian(std::span<const std::byte> bytes, std::size_t at, std::size_t count) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < count; ++i)
        value = value << 8 | std::to_integer<std::uint64_t>(bytes[at + i]);
    return value;
}

struct BoxHeader {
    std::array<char, 4> type{};
    std::uint64_t headerSize = 8;
    std::uint64_t size = 0; // header included
    bool Is(std::string_view name) const { return std::string_view(type.data(), 4) == name; }
};

// Reads a box header from the bytes at the front of what is left; size 0 runs to the end.
Result<BoxHeader> ReadBoxHeader(std::span<const std::byte> head, std::uint64_t left) {
    if (head.size() < 8 || left < 8)
        return Error::BadData("box header cut short");
    BoxHeader box;
    for (std::size_t i = 0; i < 4; ++i)
        box.type[i] = static_cast<char>(head[4 + i]);
    // The 32-bit size comes first and the type after it. Two small values are not sizes: 1
    // announces a 64-bit size behind the type, and 0 means the box takes up whatever is left.
    box.size = ReadBigEndian(head, 0, 4);
    if (box.size == 1) {
        if (head.size() < 16 || left < 16)
            return Error::BadData("large box header cut short");
        box.headerSize = 16;
        box.size = ReadBigEndian(head, 8, 8);
    } else if (box.size == 0) {
        box.size = left;
    }
    // Callers depend on both halves of this check. A size of at least the header keeps size -
    // headerSize from wrapping below zero and makes the walks move forward; a size within what is
    // left keeps the content inside the data. A box claiming 4 bytes fails the first half, one
    // claiming 500 with 300 left the second.
    if (box.size < box.headerSize || box.size > left)
        return Error::BadData(fmt::format("box \"{}\" of {} bytes does not fit in {}",
                                          std::string_view(box.type.data(), 4), box.size, left));
    return box;
}

// Calls the visitor with each child box's type and content; stops at the first damaged header.
Result<void> ForEachBox(std::span<const std::byte> bytes,
                        const std::function<void(const BoxHeader&, std::span<const std::byte>)>& visit) {
    std::size_t at = 0;
    while (at < bytes.size()) {
        // Children ahead of a damaged header have been visited by the time the error is returned,
        // so a visitor may already have what it wanted.
        Result<BoxHeader> box = ReadBoxHeader(bytes.subspan(at), bytes.size() - at);
        if (!box)
            return box.error();
        visit(*box, bytes.subspan(at + box->headerSize, box->size - box->headerSize));
        at += box->size;
    }
    return Ok{};
}

// Looks at direct children only, so deeper boxes are reached by chaining calls. The first box of
// the type wins even though the walk goes on to the end. The returned span points into the bytes
// passed in and must not outlive them.
std::optional<std::span<const std::byte>> FindBox(std::span<const std::byte> bytes, std::string_view type) {
    std::optional<std::span<const std::byte>> found;
    Result<void> walked = ForEachBox(bytes, [&](const BoxHeader& box, std::span<const std::byte> content) {
        if (!found && box.Is(type))
            found = content;
    });
    (void)walked; // A damaged tail after the wanted box does not hide it.
    return found;
}

struct Timing {
    std::uint64_t timescale = 0;
    std::uint64_t duration = 0;
};

// "mvhd" and "mdhd" share this layout: version 0 with 32-bit times, version 1 with 64-bit ones.
Result<Timing> ReadHeaderTiming(std::span<const std::byte> box, std::string_view what) {
    if (box.empty())
        return Error::BadData(fmt::format("empty {}", what));
    // The first byte is the version. Four bytes of version and flags and two creation and
    // modification times precede the time scale: 4 + 2 * 4 = 12 in version 0, 4 + 2 * 8 = 20 in
    // version 1. The duration follows four bytes later and ends at byte 20 or 32, which is the
    // size needed.
    const bool isLong = std::to_integer<int>(box[0]) == 1;
    const std::size_t need = isLong ? 32 : 20;
    if (box.size() < need)
        return Error::BadData(fmt::format("{} cut short", what));
    Timing timing;
    timing.timescale = ReadBigEndian(box, isLong ? 20 : 12, 4);
    timing.duration = ReadBigEndian(box, isLong ? 24 : 16, isLong ? 8 : 4);
    // The time scale is ticks per second and callers divide by the duration's unit, so 0 is
    // refused here once for them.
    if (timing.timescale == 0)
        return Error::BadData(fmt::format("{} with a time scale of 0", what));
    // A duration with all bits set means unknown in this format. Taken as a number, it would give
    // an absurdly long video.
    const std::uint64_t unknown = isLong ? ~0ull : 0xFFFFFFFFull;
    if (timing.duration == unknown)
        return Error::BadData(fmt::format("{} without a duration", what));
    return timing;
}

// Frames per second of a video track ("trak" content), or nothing when it is not one.
std::optional<double> TrackFrameRate(std::span<const std::byte> track) {
    std::optional<std::span<const std::byte>> media = FindBox(track, "mdia");
    if (!media)
        return std::nullopt;
    std::optional<std::span<const std::byte>> handler = FindBox(*media, "hdlr");
    // The handler type sits behind four bytes of version and flags and another four-byte field,
    // hence offset 8 and a minimum of 12 bytes. Sound and other tracks stop here.
    if (!handler || handler->size() < 12 ||
        std::string_view(reinterpret_cast<const char*>(handler->data()) + 8, 4) != "vide")
        return std::nullopt;
    std::optional<std::span<const std::byte>> mediaHeader = FindBox(*media, "mdhd");
    std::optional<std::span<const std::byte>> info = FindBox(*media, "minf");
    std::optional<std::span<const std::byte>> table = info ? FindBox(*info, "stbl") : std::nullopt;
    std::optional<std::span<const std::byte>> times = table ? FindBox(*table, "stts") : std::nullopt;
    if (!mediaHeader || !times || times->size() < 8)
        return std::nullopt;
    Result<Timing> timing = ReadHeaderTiming(*mediaHeader, "media header");
    if (!timing)
        return std::nullopt;
    const std::uint64_t entries = ReadBigEndian(*times, 4, 4);
    // The entry count comes from the file, so it is held against the bytes present before the loop
    // indexes them. A table of 24 bytes has room for (24 - 8) / 8 = 2 entries; the size check
    // above keeps the subtraction from wrapping.
    if (entries > (times->size() - 8) / 8)
        return std::nullopt;
    double frames = 0;
    double ticks = 0;
    // Each entry is a run: a number of frames and the ticks each of them lasts. Summing the runs
    // gives an average rate even when frame lengths vary.
    for (std::uint64_t i = 0; i < entries; ++i) {
        const double count = static_cast<double>(ReadBigEndian(*times, 8 + i * 8, 4));
        frames += count;
        ticks += count * static_cast<double>(ReadBigEndian(*times, 12 + i * 8, 4));
    }
    if (frames <= 0 || ticks <= 0)
        return std::nullopt;
    // For 300 frames of 1001 ticks at a time scale of 30000 this is 300 * 30000 / 300300, about
    // 29.97.
    return frames * static_cast<double>(timing->timescale) / ticks;
}

} // namespace

Result<VideoInfo> FileVideoSource::ReadMovieBox(std::span<const std::byte> moov) {
    std::optional<std::span<const std::byte>> header = FindBox(moov, "mvhd");
    if (!header)
        return Error::BadData("movie box without a movie header");
    Result<Timing> timing = ReadHeaderTiming(*header, "movie header");
    if (!timing)
        return timing.error();
    VideoInfo info;
    info.length = static_cast<double>(timing->duration) / static_cast<double>(timing->timescale);
    std::optional<double> frameRate;
    // The first track that yields a rate decides. Sound tracks and video tracks with unusable
    // tables return nothing, so the search moves on to the next one.
    Result<void> walked = ForEachBox(moov, [&](const BoxHeader& box, std::span<const std::byte> content) {
        if (!frameRate && box.Is("trak"))
            frameRate = TrackFrameRate(content);
    });
    (void)walked;
    if (frameRate)
        info.frameRate = *frameRate;
    return info;
}

Result<VideoInfo> FileVideoSource::ReadFile(const std::filesystem::path& path) {
    std::error_code failure;
    const std::uint64_t fileSize = std::filesystem::file_size(path, failure);
    if (failure)
        return Error::NotFound(fmt::format("video {}: {}", path.string(), failure.message()));
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return Error::NotFound(fmt::format("video {}: cannot be opened", path.string()));

    std::uint64_t at = 0;
    while (at < fileSize) {
        // Sixteen bytes hold either header form. Near the end of the file fewer are requested, and
        // ReadBoxHeader judges by the number really read.
        std::array<std::byte, 16> head{};
        file.seekg(static_cast<std::streamoff>(at));
        file.read(reinterpret_cast<char*>(head.data()),
                  static_cast<std::streamsize>(std::min<std::uint64_t>(16, fileSize - at)));
        const std::size_t got = static_cast<std::size_t>(file.gcount());
        // A short read sets the stream's fail bit, and seekg does nothing while that is set.
        file.clear();
        Result<BoxHeader> box = ReadBoxHeader(std::span<const std::byte>(head.data(), got), fileSize - at);
        if (!box)
            return Error::BadData(fmt::format("video {} at byte {}: {}", path.string(), at, box.error().message));
        if (box->Is("moov")) {
            const std::uint64_t contentSize = box->size - box->headerSize;
            if (contentSize > MAX_MOVIE_BOX)
                return Error::BadData(fmt::format("video {}: movie box of {} bytes", path.string(), contentSize));
            std::vector<std::byte> content(static_cast<std::size_t>(contentSize));
            file.seekg(static_cast<std::streamoff>(at + box->headerSize));
            file.read(reinterpret_cast<char*>(content.data()), static_cast<std::streamsize>(content.size()));
            // The file may have shrunk since its size was taken, so the count is checked before
            // the zero-filled rest of the buffer could be parsed as boxes.
            if (static_cast<std::uint64_t>(file.gcount()) != contentSize)
                return Error::BadData(fmt::format("video {}: movie box cut short", path.string()));
            Result<VideoInfo> info = ReadMovieBox(content);
            if (!info)
                return Error::BadData(fmt::format("video {}: {}", path.string(), info.error().message));
            return info;
        }
        // Skips the content unread, which keeps large picture data ahead of the movie box cheap.
        at += box->size;
    }
    return Error::BadData(fmt::format("video {}: no movie box", path.string()));
}

AsyncOperation<Result<VideoInfo>> FileVideoSource::Open(const std::string& url) {
    AsyncOperation<Result<VideoInfo>> operation;
    std::string_view path = url;
    if (path.starts_with(FILE_SCHEME))
        path.remove_prefix(FILE_SCHEME.size());
    else if (path.find("://") != std::string_view::npos) {
        operation.Complete(Error::NotFound(fmt::format("no video source for {}", url)));
        return operation;
    }
    // The file is read during this call, so the operation is already complete when the caller
    // receives it.
    operation.Complete(ReadFile(std::filesystem::path(std::string(path))));
    return operation;
}
