/*
 * Turns a decoded URL path into a reply that names a file below one root folder. Open resolves the
 * root to its canonical form once. Lookup then checks the path's text, resolves the joined path
 * through its links, checks that the result still lies below the root, and only then takes size
 * and type. That order matters, since the containment check compares path parts and needs both
 * sides canonical. The file's content is not read here; the reply carries its path and size.
 */
#include "standin/ResourceFiles.h"

#include <algorithm>
#include <string_view>
#include <system_error>

namespace standin {

namespace {

constexpr int HTTP_BAD_REQUEST = 400;
constexpr int HTTP_FORBIDDEN = 403;
constexpr int HTTP_NOT_FOUND = 404;

// The comparison is case-sensitive, so "a.PNG" is sent as application/octet-stream.
std::string ContentTypeOf(const std::filesystem::path& file) {
    const std::string extension = file.extension().string();
    if (extension == ".json")
        return "application/json";
    if (extension == ".mp4")
        return "video/mp4";
    if (extension == ".png")
        return "image/png";
    if (extension == ".jpg" || extension == ".jpeg")
        return "image/jpeg";
    if (extension == ".webp")
        return "image/webp";
    return "application/octet-stream";
}

// The path below the folder, or nothing when a segment is empty, "." or "..", or the path holds
// a character that has no business in a file name here. A trailing "/" names a folder.
std::optional<std::filesystem::path> RelativePath(std::string_view urlPath) {
    if (urlPath.empty() || urlPath.front() != '/')
        return std::nullopt;
    if (urlPath.find('\0') != std::string_view::npos || urlPath.find('\\') != std::string_view::npos)
        return std::nullopt;
    std::filesystem::path relative;
    std::string_view rest = urlPath.substr(1);
    // Only one trailing slash is dropped: "/a/" reads as "a", while "/a//" leaves an empty segment
    // and is refused.
    if (!rest.empty() && rest.back() == '/')
        rest.remove_suffix(1);
    // "/" alone gives an empty relative path, which stands for the root itself; IsInside later
    // turns that into a 403.
    if (rest.empty())
        return relative;
    for (;;) {
        const std::size_t slash = rest.find('/');
        const std::string_view segment = rest.substr(0, slash);
        if (segment.empty() || segment == "." || segment == "..")
            return std::nullopt;
        relative /= std::string(segment);
        if (slash == std::string_view::npos)
            return relative;
        rest = rest.substr(slash + 1);
    }
}

// Compares whole path parts, not characters. For the folder "/srv/res", "/srv/res/a.png" is
// inside, "/srv/res2/a.png" differs at its second part, and "/srv/res" itself is not inside
// because no part is left over.
bool IsInside(const std::filesystem::path& file, const std::filesystem::path& folder) {
    auto [folderEnd, fileAt] = std::mismatch(folder.begin(), folder.end(), file.begin(), file.end());
    return folderEnd == folder.end() && fileAt != file.end();
}

} // namespace

Outcome<std::unique_ptr<ResourceFiles>> ResourceFiles::Open(const std::filesystem::path& folder) {
    // canonical would report an error for an empty path, so it is handed on as it is, and Lookup
    // answers well-formed paths with 404.
    if (folder.empty())
        return std::make_unique<ResourceFiles>(std::filesystem::path());
    std::error_code error;
    std::filesystem::path canonical = std::filesystem::canonical(folder, error);
    if (error || !std::filesystem::is_directory(canonical, error))
        return Outcome<std::unique_ptr<ResourceFiles>>::Failure("resource folder " + folder.string() +
                                                                " is not a folder");
    return std::make_unique<ResourceFiles>(std::move(canonical));
}

ResourceFiles::ResourceFiles(std::filesystem::path canonicalRoot) : root(std::move(canonicalRoot)) {}

HttpReply ResourceFiles::Lookup(const std::string& urlPath) const {
    std::optional<std::filesystem::path> relative = RelativePath(urlPath);
    if (!relative)
        return HttpReply::Text(HTTP_BAD_REQUEST, "bad path");
    if (root.empty())
        return HttpReply::Text(HTTP_NOT_FOUND, "not found");
    std::error_code error;
    // canonical needs the target to exist, so a missing file ends in the 404 below.
    const std::filesystem::path file = std::filesystem::canonical(root / *relative, error);
    if (error)
        return HttpReply::Text(HTTP_NOT_FOUND, "not found");
    if (!IsInside(file, root))
        return HttpReply::Text(HTTP_FORBIDDEN, "forbidden");
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    if (error || !std::filesystem::is_regular_file(file, error))
        return HttpReply::Text(HTTP_NOT_FOUND, "not found");

    HttpReply reply;
    reply.contentType = ContentTypeOf(file);
    reply.file = file;
    reply.fileSize = size;
    return reply;
}

} // namespace standin
