/*
 * Tests a folder by really writing to it, and sorts a failure into lack of space or anything else.
 * Opening a file can succeed on a full disk, so the write and the flush decide.
 */
#include "loading/WriteProbe.h"

#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace {

WriteProbe::Outcome FromError(int error) {
    const std::string message = std::generic_category().message(error);
    // A used-up quota counts as a full disk; other errors, such as EACCES, become NotWritable.
    if (error == ENOSPC || error == EDQUOT)
        return {WriteProbe::Fault::NoSpace, message};
    return {WriteProbe::Fault::NotWritable, message};
}

} // namespace

std::optional<std::filesystem::path>& WriteProbe::Target() {
    static std::optional<std::filesystem::path> target;
    return target;
}

WriteProbe::Outcome WriteProbe::Check(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
        return FromError(error.value());
    const std::filesystem::path file = Target().value_or(folder / ".write-probe");
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return FromError(errno);
    // A block's worth, so that a disk with a few bytes left is not taken for one with room.
    static const std::string BLOCK(4096, '\0');
    int failure = 0;
    // The write may get no further than the system's cache, so a full disk can show only at the
    // flush.
    if (::write(fd, BLOCK.data(), BLOCK.size()) != static_cast<ssize_t>(BLOCK.size()) || ::fsync(fd) != 0)
        failure = errno == 0 ? ENOSPC : errno;
    ::close(fd);
    // A file set through Target stays; a failed removal does not change the outcome.
    if (!Target())
        std::filesystem::remove(file, error);
    return failure == 0 ? Outcome{} : FromError(failure);
}
