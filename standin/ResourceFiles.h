#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "standin/HttpReply.h"
#include "standin/Outcome.h"

namespace standin {

// The resource server's files: every request path names a file below one folder (the versioned
// bundle folder with its "md5.json", "/video/...", "/ftp/..."). A path with "." or ".." or empty
// segments is refused, and so is any file that, with its links followed, lies outside the folder.
class ResourceFiles {
public:
    // An empty folder serves nothing; a folder that does not exist is an error.
    static Outcome<std::unique_ptr<ResourceFiles>> Open(const std::filesystem::path& folder);

    // For a decoded request path: 200 with the file, 400 for a malformed path, 403 for a file
    // outside the folder, 404 for anything that is not a regular file.
    HttpReply Lookup(const std::string& urlPath) const;

    explicit ResourceFiles(std::filesystem::path canonicalRoot);

private:
    std::filesystem::path root; // canonical; empty when nothing is served
};

} // namespace standin
