/*
 * Parses the tables of a bundle and serves the bytes of its assets by path and type. Open reads
 * only the header and tables and keeps the file descriptor for later reads, while FromBytes keeps
 * the whole bundle in memory; both go through parse, which refuses inconsistent counts, names and
 * offsets. View, Read and ReadText look up the entry and take its bytes from whichever source the
 * reader holds, and a negative file means memory. Later reads do not repeat the range checks, so
 * they depend on parse having made them.
 */
#include "platform/assets/BundleReader.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>
#include <set>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/assets/BundleName.h"

namespace {

// Reads little-endian fields from a bounded range; every read fails instead of running past the end.
class Cursor {
public:
    // The start must not lie past the end of the range, because Remaining subtracts unsigned sizes
    // and would wrap around.
    Cursor(std::span<const std::byte> range, std::size_t start) : bytes(range), position(start) {}

    std::size_t Position() const { return position; }
    std::size_t Remaining() const { return bytes.size() - position; }

    // Takes the lowest byte first: the bytes 0x28 0x01 with width 2 give 0x28 + 0x01 * 256 = 296.
    // The width can be at most 8, the size of the result. A failed read leaves the position where
    // it was.
    std::optional<std::uint64_t> Unsigned(std::size_t width) {
        if (Remaining() < width)
            return std::nullopt;
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < width; ++i)
            value |= std::to_integer<std::uint64_t>(bytes[position + i]) << (8 * i);
        position += width;
        return value;
    }

    // An empty string counts as a failure, as does one with a zero byte inside, which would end
    // early wherever it is used as a C string. After a failure the position may already be past
    // the length field, so the caller has to stop.
    std::optional<std::string> String() {
        std::optional<std::uint64_t> length = Unsigned(BundleFormat::STRING_LENGTH_SIZE);
        if (!length || *length == 0 || *length > BundleFormat::MAX_STRING_LENGTH || Remaining() < *length)
            return std::nullopt;
        std::string text(reinterpret_cast<const char*>(bytes.data() + position), static_cast<std::size_t>(*length));
        if (text.find('\0') != std::string::npos)
            return std::nullopt;
        position += static_cast<std::size_t>(*length);
        return text;
    }

private:
    std::span<const std::byte> bytes;
    std::size_t position;
};

Error Damaged(const std::string& why) { return Error::BadData("damaged bundle: " + why); }

// Callers make sure that a full header is present, so the fallback of 0 does not stand in for a
// missing field.
std::uint64_t HeaderField(std::span<const std::byte> bytes, std::size_t offset, std::size_t width) {
    return Cursor(bytes, offset).Unsigned(width).value_or(0);
}

// Fills the whole buffer from the file at the offset; false on an error or a file that ends first.
bool ReadAt(int file, std::uint64_t offset, std::span<std::byte> into) {
    std::size_t done = 0;
    while (done < into.size()) {
        // pread may deliver less than asked, so each round continues after the bytes already
        // there. It takes its own offset and leaves the descriptor's position alone, so reads do
        // not depend on one another.
        const ssize_t got = ::pread(file, into.data() + done, into.size() - done, static_cast<off_t>(offset + done));
        // A signal interrupted the call before anything was read; the same read is tried again.
        if (got < 0 && errno == EINTR)
            continue;
        // Zero means the file ended before the buffer was full.
        if (got <= 0)
            return false;
        done += static_cast<std::size_t>(got);
    }
    return true;
}

// Closes a file unless it was handed on.
struct FileCloser {
    int file;
    ~FileCloser() {
        if (file >= 0)
            ::close(file);
    }
    // Leaves -1 behind, so the destructor does nothing and the receiver has to close the file.
    int Release() { return std::exchange(file, -1); }
};

// Each string needs at least its length field and one byte, so a count larger than the
// table can hold is rejected before anything is reserved for it.
bool CountFits(std::uint64_t count, std::size_t minimumRecordSize, std::size_t remaining) {
    // Dividing avoids a product that could overflow. With 100 bytes remaining and records of at
    // least 20, up to 5 fit.
    return count <= remaining / minimumRecordSize;
}

} // namespace

Result<std::unique_ptr<BundleReader>> BundleReader::Open(const std::filesystem::path& path) {
    std::error_code error;
    // Asked before opening, since opening a named pipe for reading would wait for a writer.
    if (!std::filesystem::is_regular_file(path, error))
        return Error::NotFound("no file at " + path.string());
    // O_CLOEXEC keeps the descriptor, which lives as long as the reader, out of programs started
    // by this process.
    const int opened = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (opened < 0)
        return Error::Failed("cannot open " + path.string() + ": " + std::strerror(errno));
    // From here on, each early return closes the file.
    FileCloser closer{opened};
    struct stat status {};
    // Measures the opened file itself, so replacing the path in the meantime cannot mix two files.
    if (::fstat(opened, &status) != 0)
        return Error::Failed("cannot measure " + path.string() + ": " + std::strerror(errno));
    const auto fileSize = static_cast<std::uint64_t>(status.st_size);
    if (fileSize > BundleFormat::MAX_FILE_SIZE)
        return Error::BadData(path.string() + " is " + std::to_string(fileSize) + " bytes, more than " +
                              std::to_string(BundleFormat::MAX_FILE_SIZE));

    // The header, then everything up to the data region when the header places it inside the file.
    std::vector<std::byte> head(static_cast<std::size_t>(std::min<std::uint64_t>(fileSize, BundleFormat::HEADER_SIZE)));
    // A file shorter than the header gives a shorter head, and parse then reports the truncation.
    if (!ReadAt(opened, 0, head))
        return Error::Failed("short read of " + path.string());
    if (head.size() == BundleFormat::HEADER_SIZE) {
        const std::uint64_t dataOffset = HeaderField(head, BundleFormat::DATA_OFFSET_OFFSET, 8);
        // An offset outside the file leaves head at the header alone, and parse names the fault.
        // With an offset of 200 in a file of 5000 bytes, head grows to 200 and the second read
        // fetches the 160 bytes after the header.
        if (dataOffset > head.size() && dataOffset <= fileSize) {
            head.resize(static_cast<std::size_t>(dataOffset));
            if (!ReadAt(opened, BundleFormat::HEADER_SIZE, std::span(head).subspan(BundleFormat::HEADER_SIZE)))
                return Error::Failed("short read of " + path.string());
        }
    }
    Result<std::unique_ptr<BundleReader>> reader = parse(head, fileSize);
    // The kind of the error is kept and the path put in front, as parse does not know it.
    if (!reader)
        return Error{reader.error().kind, path.string() + ": " + reader.error().message};
    (*reader)->file = closer.Release();
    (*reader)->filePath = path.string();
    return reader;
}

Result<std::unique_ptr<BundleReader>> BundleReader::FromBytes(std::vector<std::byte> bytes) {
    // The bytes can be moved in afterwards because parse copies names and paths into the reader
    // and keeps no view of its input.
    Result<std::unique_ptr<BundleReader>> reader = parse(bytes, bytes.size());
    if (reader)
        (*reader)->bytes = std::move(bytes);
    return reader;
}

// A reader made from bytes has no descriptor to close.
BundleReader::~BundleReader() {
    if (file >= 0)
        ::close(file);
}

// head must hold the whole header if the file is that long, and everything up to the data region
// if that starts inside the file. fileSize is the size of the whole file, which may be far more
// than head.
Result<std::unique_ptr<BundleReader>> BundleReader::parse(std::span<const std::byte> head, std::uint64_t fileSize) {
    using namespace BundleFormat;
    // Within parse this name means the header and tables, not the descriptor. Asset data may be
    // absent from it, so data ranges are checked by number only.
    const std::span<const std::byte> file = head;

    // Has to come first: the comparison of the magic reads eight bytes without looking at the
    // length.
    if (fileSize < HEADER_SIZE)
        return Damaged("truncated header (" + std::to_string(fileSize) + " bytes)");
    if (!std::equal(MAGIC.begin(), MAGIC.end(), file.begin()))
        return Damaged("bad magic, not a bundle file");
    const std::uint64_t version = HeaderField(file, VERSION_OFFSET, 2);
    if (version != VERSION)
        return Damaged("unsupported format version " + std::to_string(version) + " (this build reads " +
                       std::to_string(VERSION) + ")");
    if (HeaderField(file, FLAGS_OFFSET, 2) != 0)
        return Damaged("unknown flags");

    const std::uint64_t entryCount = HeaderField(file, ENTRY_COUNT_OFFSET, 4);
    const std::uint64_t sceneCount = HeaderField(file, SCENE_COUNT_OFFSET, 4);
    const std::uint64_t dependencyCount = HeaderField(file, DEPENDENCY_COUNT_OFFSET, 4);
    const std::uint64_t dataOffset = HeaderField(file, DATA_OFFSET_OFFSET, 8);
    const std::uint64_t dataSize = HeaderField(file, DATA_SIZE_OFFSET, 8);
    if (entryCount > MAX_ENTRIES || sceneCount > MAX_SCENES || dependencyCount > MAX_DEPENDENCIES)
        return Damaged("absurd counts (" + std::to_string(entryCount) + " entries, " + std::to_string(sceneCount) +
                       " scenes, " + std::to_string(dependencyCount) + " dependencies)");
    // Also keeps the subtraction in the next check from wrapping below zero.
    if (dataOffset < HEADER_SIZE || dataOffset > fileSize)
        return Damaged("data region starts outside the file");
    if (dataSize != fileSize - dataOffset)
        return Damaged("data region of " + std::to_string(dataSize) + " bytes does not end at the end of the file (" +
                       std::to_string(fileSize - dataOffset) + " bytes after the tables): truncated or padded");

    // The tables lie between the header and the data region, and must fill it exactly.
    Cursor tables(file.first(static_cast<std::size_t>(dataOffset)), HEADER_SIZE);
    const std::size_t minimumString = STRING_LENGTH_SIZE + 1;
    // An entry takes at least 3 bytes of path and 17 fixed ones, so 100 bytes of tables allow no
    // more than 5 entries. Passing only makes the reserves below reasonable; the reads themselves
    // still fail if the tables run out.
    if (!CountFits(entryCount, minimumString + ENTRY_FIXED_SIZE, tables.Remaining()) ||
        !CountFits(sceneCount + dependencyCount, minimumString, tables.Remaining()))
        return Damaged("counts larger than the tables can hold");

    auto reader = std::unique_ptr<BundleReader>(new BundleReader());
    std::optional<std::string> name = tables.String();
    if (!name)
        return Damaged("truncated or invalid bundle name");
    // The manifest bundle's name is accepted in this exact spelling only; "android" goes on to
    // Validate and is refused as reserved.
    if (*name != MANIFEST_BUNDLE_NAME) {
        if (Result<void> valid = BundleName::Validate(*name); !valid)
            return Damaged(valid.error().message);
    }
    reader->name = std::move(*name);

    reader->entries.reserve(static_cast<std::size_t>(entryCount));
    // Path and type form the key together, so one path may be present both as a Sprite and as a
    // Texture.
    std::set<std::pair<std::string, AssetType>> seenEntries;
    for (std::uint64_t i = 0; i < entryCount; ++i) {
        const std::string where = "entry " + std::to_string(i);
        std::optional<std::string> path = tables.String();
        if (!path)
            return Damaged(where + ": truncated or invalid asset path");
        std::optional<std::uint64_t> typeByte = tables.Unsigned(1);
        // Each field is read only if the one before it was, so a missing size stands for a failure
        // in any of the three.
        std::optional<std::uint64_t> offset = typeByte ? tables.Unsigned(8) : std::nullopt;
        std::optional<std::uint64_t> size = offset ? tables.Unsigned(8) : std::nullopt;
        if (!size)
            return Damaged(where + ": truncated table of contents");
        std::optional<AssetType> type = AssetTypeFromByte(static_cast<std::uint8_t>(*typeByte));
        if (!type)
            return Damaged(where + ": unknown asset type " + std::to_string(*typeByte));
        // Written so that neither side can overflow: offset + size <= dataSize.
        if (*offset > dataSize || *size > dataSize - *offset)
            return Damaged(where + " (" + *path + "): offset " + std::to_string(*offset) + " and size " +
                           std::to_string(*size) + " reach past the data region of " + std::to_string(dataSize) +
                           " bytes");
        // The set takes a copy of the path, which leaves the original to be moved into the entry
        // below.
        if (!seenEntries.emplace(*path, *type).second)
            return Damaged(where + ": " + *path + " listed twice");
        reader->entries.push_back(BundleEntry{std::move(*path), *type, *offset, *size});
    }

    reader->scenePaths.reserve(static_cast<std::size_t>(sceneCount));
    for (std::uint64_t i = 0; i < sceneCount; ++i) {
        std::optional<std::string> scenePath = tables.String();
        if (!scenePath)
            return Damaged("scene path " + std::to_string(i) + ": truncated or invalid");
        // Relies on the entries having been read already, so the order of the tables matters here.
        if (!seenEntries.contains({*scenePath, AssetType::Scene}))
            return Damaged("scene path " + *scenePath + " has no scene asset");
        reader->scenePaths.push_back(std::move(*scenePath));
    }

    reader->dependencies.reserve(static_cast<std::size_t>(dependencyCount));
    for (std::uint64_t i = 0; i < dependencyCount; ++i) {
        std::optional<std::string> dependency = tables.String();
        if (!dependency)
            return Damaged("dependency " + std::to_string(i) + ": truncated or invalid");
        if (Result<void> valid = BundleName::Validate(*dependency); !valid)
            return Damaged(valid.error().message);
        if (std::find(reader->dependencies.begin(), reader->dependencies.end(), *dependency) !=
            reader->dependencies.end())
            return Damaged("dependency " + *dependency + " listed twice");
        reader->dependencies.push_back(std::move(*dependency));
    }

    // Bytes left over between the last dependency and the data region count as damage too.
    if (tables.Position() != dataOffset)
        return Damaged("tables end at " + std::to_string(tables.Position()) + " but the data region starts at " +
                       std::to_string(dataOffset));

    // Sorting pointers leaves the entries themselves in the order of the table.
    std::vector<const BundleEntry*> byOffset;
    byOffset.reserve(reader->entries.size());
    for (const BundleEntry& entry : reader->entries)
        byOffset.push_back(&entry);
    std::sort(byOffset.begin(), byOffset.end(), [](const BundleEntry* a, const BundleEntry* b) {
        // Empty entries first, so one sharing an offset with the next asset is no overlap.
        return std::pair(a->offset, a->size) < std::pair(b->offset, b->size);
    });
    // In sorted order, comparing neighbours is enough to find an overlap. An entry at 0 with size
    // 10 may be followed by one at 10, but not by one at 8; gaps are accepted. The sum cannot
    // overflow, as each entry was shown to end within the data region.
    for (std::size_t i = 1; i < byOffset.size(); ++i) {
        const BundleEntry& previous = *byOffset[i - 1];
        if (previous.offset + previous.size > byOffset[i]->offset)
            return Damaged("entries " + previous.path + " and " + byOffset[i]->path + " overlap");
    }

    reader->dataOffset = static_cast<std::size_t>(dataOffset);
    return reader;
}

// Compares the type first, as it is cheaper than the path. The pointer leads into entries, and its
// address also serves as the key of viewed.
const BundleEntry* BundleReader::Find(std::string_view path, AssetType type) const {
    auto found = std::find_if(entries.begin(), entries.end(),
                              [&](const BundleEntry& entry) { return entry.type == type && entry.path == path; });
    return found == entries.end() ? nullptr : &*found;
}

Result<std::vector<std::byte>> BundleReader::readFromFile(const BundleEntry& entry) const {
    std::vector<std::byte> data(static_cast<std::size_t>(entry.size));
    // Entry offsets count from the data region: with the region at 200, an entry at offset 10 is
    // read from 210.
    if (!ReadAt(file, dataOffset + entry.offset, data))
        return Error::Failed("short read of " + entry.path + " from " + filePath +
                             ": the file changed since it opened");
    return data;
}

// For a bundle in memory the span points straight into bytes. For one on disk it points into a
// buffer held by viewed, so the first call reads the asset and later ones reuse it.
Result<std::span<const std::byte>> BundleReader::dataOf(const BundleEntry& entry) const {
    if (file < 0)
        return std::span<const std::byte>(bytes).subspan(dataOffset + static_cast<std::size_t>(entry.offset),
                                                         static_cast<std::size_t>(entry.size));
    auto kept = viewed.find(&entry);
    if (kept == viewed.end()) {
        Result<std::vector<std::byte>> data = readFromFile(entry);
        // Nothing is stored after a failed read, so the next call tries the file again.
        if (!data)
            return data.error();
        kept = viewed.emplace(&entry, std::move(*data)).first;
    }
    return std::span<const std::byte>(kept->second);
}

Result<std::span<const std::byte>> BundleReader::View(std::string_view path, AssetType type) const {
    const BundleEntry* entry = Find(path, type);
    if (!entry)
        return notFound(path, type);
    return dataOf(*entry);
}

Result<std::vector<std::byte>> BundleReader::Read(std::string_view path, AssetType type) const {
    const BundleEntry* entry = Find(path, type);
    if (!entry)
        return notFound(path, type);
    // Reads past viewed on purpose: the caller gets a buffer of its own, and the reader does not
    // keep a second one.
    if (file >= 0)
        return readFromFile(*entry);
    Result<std::span<const std::byte>> view = dataOf(*entry);
    if (!view)
        return view.error();
    return std::vector<std::byte>(view->begin(), view->end());
}

// The bytes are taken as they are, with no check of the encoding and with zero bytes kept.
Result<std::string> BundleReader::ReadText(std::string_view path, AssetType type) const {
    Result<std::vector<std::byte>> data = Read(path, type);
    if (!data)
        return data.error();
    return std::string(reinterpret_cast<const char*>(data->data()), data->size());
}

// The type is part of the message because the same path may exist under another type.
Error BundleReader::notFound(std::string_view path, AssetType type) const {
    return Error::NotFound("bundle " + name + " has no " + std::string(AssetTypeName(type)) + " " + std::string(path));
}
