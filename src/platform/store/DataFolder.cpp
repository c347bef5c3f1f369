/*
 * Keeps the data and assets folders of the process in two file-level paths and does whole-file
 * reads and replacements. The data path is worked out on first use unless it was set before, and
 * the start-up sweep walks it. Writing and sweeping depend on each other through file names: a
 * write builds its temporary name from a marker and digits, and the sweep removes regular files
 * whose names end that way. Failures of file operations come back as results, except in the sweep,
 * which passes over them.
 */
#include "platform/store/DataFolder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <random>
#include <system_error>

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/Clocks.h"
#include "platform/log/Log.h"

namespace {

std::filesystem::path dataFolder;
std::filesystem::path assetsFolder = "assets";

} // namespace

namespace DataFolder {

std::filesystem::path Default() {
    // A variable that is set but empty counts as unset, so the path is never built from an empty
    // base.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "cyclegame";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "cyclegame";
    return std::filesystem::temp_directory_path() / "cyclegame";
}

void Set(std::filesystem::path folder) { dataFolder = std::move(folder); }

// Returns a reference to the shared path, so a later Set changes what earlier callers see through
// it. Setting an empty path brings the default back on the next call.
const std::filesystem::path& Path() {
    if (dataFolder.empty())
        dataFolder = Default();
    return dataFolder;
}

void RemoveLeftovers() {
    std::error_code error;
    const std::filesystem::path& folder = Path();
    // A folder that cannot be opened, such as one not created yet, sets error, so the loop ends at
    // once with nothing removed.
    std::filesystem::recursive_directory_iterator walk(folder, error);
    int removed = 0;
    for (; !error && walk != std::filesystem::recursive_directory_iterator(); walk.increment(error)) {
        // A link is never followed nor removed: what it names may lie outside the folder.
        if (!walk->is_regular_file(error) || walk->is_symlink(error))
            continue;
        if (!Files::IsLeftoverName(walk->path().filename().string()))
            continue;
        // A file that cannot be removed is left uncounted and the walk goes on.
        std::error_code ignored;
        if (std::filesystem::remove(walk->path(), ignored))
            ++removed;
    }
    if (removed > 0)
        Log::Info("removed {} files left by interrupted writes in {}", removed, folder.string());
}

void SetAssets(std::filesystem::path folder) { assetsFolder = std::move(folder); }
const std::filesystem::path& Assets() { return assetsFolder; }

} // namespace DataFolder

namespace Files {

Result<std::string> ReadText(const std::filesystem::path& file) {
    // Non-blocking, so that a pipe in the file's place cannot hang the read.
    const int handle = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (handle < 0)
        return Error::NotFound("cannot open " + file.string());
    // The check is made on the open handle, not on the path, so it describes the very file that is
    // read below.
    struct stat info {};
    if (::fstat(handle, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(handle);
        return Error::BadData(file.string() + " is no regular file");
    }
    std::string text;
    char chunk[64 * 1024];
    ssize_t got = 0;
    // A read cut short by a signal is tried again; zero means the end of the file and any other
    // negative result is a failure. An empty file therefore gives an empty text, not an error.
    while ((got = ::read(handle, chunk, sizeof chunk)) > 0 || (got < 0 && errno == EINTR)) {
        if (got > 0)
            text.append(chunk, static_cast<std::size_t>(got));
    }
    ::close(handle);
    if (got < 0)
        return Error::Failed("cannot read " + file.string());
    return text;
}

Result<void> WriteAtomically(const std::filesystem::path& file, const std::string& content) {
    // A failure to create the folder is not reported here; the open below then fails and gives the
    // reason.
    std::error_code error;
    if (file.has_parent_path())
        std::filesystem::create_directories(file.parent_path(), error);
    // Placed beside the target because a rename replaces a file in one step only within one file
    // system. For example, save.json gets save.json.tmp123, and O_EXCL makes the open fail if that
    // name is taken.
    std::filesystem::path temporary = file;
    temporary += ".tmp" + std::to_string(std::random_device{}());
    // Made owner-only from the start, so the content is never readable by others even briefly.
    const int handle = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, OWNER_ONLY_MODE);
    if (handle < 0)
        return Error::Failed(fmt::format("cannot write {}: {}", temporary.string(), std::strerror(errno)));
    std::size_t done = 0;
    bool isWritten = true;
    // One write may take only part of the content: of 10 bytes, 4 may go first, then the other 6
    // from offset 4. Empty content skips the loop and yields an empty file.
    while (done < content.size()) {
        const ssize_t wrote = ::write(handle, content.data() + done, content.size() - done);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0) {
            isWritten = false;
            break;
        }
        done += static_cast<std::size_t>(wrote);
    }
    // The flush must come before the rename, or a crash could leave the final name on content not
    // yet on disk. Both calls stand left of && so that they run even after a failed write;
    // otherwise the handle would leak.
    isWritten = ::fsync(handle) == 0 && isWritten;
    isWritten = ::close(handle) == 0 && isWritten;
    if (!isWritten) {
        std::filesystem::remove(temporary, error);
        return Error::Failed("cannot write " + temporary.string());
    }
    std::filesystem::rename(temporary, file, error);
    if (error) {
        std::filesystem::remove(temporary, error);
        return Error::Failed("cannot replace " + file.string());
    }
    return Ok{};
}

bool IsLeftoverName(const std::string& name) {
    for (std::string_view marker : {".tmp", ".part"}) {
        // The last marker counts, and digits alone must follow it: a.tmp42 matches, while a.tmp,
        // a.tmp4x and .tmp42 do not.
        const std::size_t at = name.rfind(marker);
        if (at == std::string::npos || at == 0)
            continue;
        const std::string_view digits = std::string_view(name).substr(at + marker.size());
        if (!digits.empty() && digits.find_first_not_of("0123456789") == std::string_view::npos)
            return true;
    }
    return false;
}

Result<std::filesystem::path> SetAside(const std::filesystem::path& file, const std::string& why) {
    // The ticks keep copies from different moments apart, and the ending is not one that
    // RemoveLeftovers deletes.
    const std::filesystem::path aside =
        file.parent_path() / fmt::format("{}.damaged-{}", file.filename().string(), Clocks::UtcNowTicks());
    std::error_code error;
    std::filesystem::rename(file, aside, error);
    if (error) {
        Log::Error("{} damaged ({}) and could not be set aside: {}", file.string(), why, error.message());
        return Error::Failed(fmt::format("{} cannot be set aside: {}", file.string(), error.message()));
    }
    Log::Error("{} damaged ({}); set aside as {}", file.string(), why, aside.filename().string());
    return aside;
}

} // namespace Files
