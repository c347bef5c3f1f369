#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Result.h"

// The ride results whose upload has had no answer yet, kept in the data folder ("results/") so
// that a kill between the finish and the server's answer loses no ride. The data hub writes each
// upload body before it is sent, forgets it once a server has answered, and sends what is left
// again, as it stands (its ticks are the ride's identity), at the next sign-in. An FTP value has
// no ride identity: a role keeps one, with ticks 0, and a newer one replaces it. Main thread only.
class PendingResults {
public:
    enum class Kind { Ride, Plan, Ftp };
    struct Pending {
        std::filesystem::path file;
        Kind kind = Kind::Ride;
        std::int64_t ticks = 0;
    };
    static constexpr const char* FOLDER = "results";

    // The upload path of a kind (the FTP's is the account server's), and the kind of a game
    // server's upload path (none: not kept).
    static const char* PathOf(Kind kind);
    static std::optional<Kind> KindOf(std::string_view path);

    // Writes the body whole (a temporary file renamed into place) under a name made of the
    // numbers alone; a second upload of the same ride replaces the first.
    [[nodiscard]] static Result<std::filesystem::path> Keep(std::int64_t roleId, std::int64_t ticks, Kind kind,
                                                            const std::string& body);
    // The same for an upload about to be sent: none (one log line) when its path is not a result's
    // or the disk refused it, and the upload goes on unkept.
    static std::optional<std::filesystem::path> KeepUpload(std::int64_t roleId, std::int64_t ticks,
                                                           const std::string& path, const std::string& body);
    // An empty path is nothing kept.
    static void Forget(const std::filesystem::path& file);
    // A kept file that no longer reads as an upload body: renamed beside it (".damaged") so that
    // it is neither sent nor lost.
    static void SetAside(const std::filesystem::path& file);
    // The role's kept uploads, oldest ride first; names of another shape are left alone.
    static std::vector<Pending> Of(std::int64_t roleId);
};
