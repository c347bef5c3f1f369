/*
 * Keeps results as files in one folder until they are forgotten, with the rider, time and kind in
 * the file name and the request body as the content. KeepUpload derives the kind from the request
 * path and calls Keep; Of lists a rider's files by reading the names back through Parse, and
 * PathOf gives the request path for a kind. Forget deletes a file, while SetAside renames it so
 * that Of stops listing it. Keep and Parse must agree on the name format.
 */
#include "server/PendingResults.h"

#include <algorithm>
#include <charconv>
#include <system_error>
#include <utility>

#include <fmt/format.h>

#include "platform/log/Log.h"
#include "platform/store/DataFolder.h"
#include "transport/Request.h"
#include "transport/ZumiroRequest.h"

namespace {

constexpr std::string_view SUFFIX = ".json";

std::filesystem::path Folder() { return DataFolder::Path() / PendingResults::FOLDER; }

// Used for writing and for reading names, so changing one makes Parse pass over files already kept
// under the old name.
constexpr std::pair<PendingResults::Kind, std::string_view> NAMES[] = {
    {PendingResults::Kind::Ride, "ride"}, {PendingResults::Kind::Plan, "plan"}, {PendingResults::Kind::Ftp, "ftp"}};

std::string_view NameOf(PendingResults::Kind kind) {
    for (const auto& [named, name] : NAMES)
        if (named == kind)
            return name;
    return "ride";
}

std::optional<PendingResults::Kind> KindNamed(std::string_view text) {
    for (const auto& [kind, name] : NAMES)
        if (name == text)
            return kind;
    return std::nullopt;
}

std::optional<std::int64_t> Number(std::string_view text) {
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Trailing characters, an empty text and a value beyond 64 bits all give none.
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

// "<role>-<ticks>-<kind>.json"; anything else is not ours.
std::optional<PendingResults::Pending> Parse(const std::filesystem::path& file, std::int64_t roleId) {
    const std::string name = file.filename().string();
    if (name.size() <= SUFFIX.size() || !name.ends_with(SUFFIX))
        return std::nullopt;
    const std::string_view stem(name.data(), name.size() - SUFFIX.size());
    const std::size_t first = stem.find('-');
    // Without a first dash the search starts at npos and finds nothing either. "42-1000-ride" has
    // its dashes at 2 and 7, which gives role 42, ticks 1000 and kind ride.
    const std::size_t second = stem.find('-', first == std::string_view::npos ? first : first + 1);
    if (first == std::string_view::npos || second == std::string_view::npos)
        return std::nullopt;
    const std::optional<std::int64_t> role = Number(stem.substr(0, first));
    const std::optional<std::int64_t> ticks = Number(stem.substr(first + 1, second - first - 1));
    const std::optional<PendingResults::Kind> kind = KindNamed(stem.substr(second + 1));
    // Riders share the folder, so a well-formed file of another role is passed over too.
    if (!role || *role != roleId || !ticks || !kind)
        return std::nullopt;
    return PendingResults::Pending{file, *kind, *ticks};
}

} // namespace

const char* PendingResults::PathOf(Kind kind) {
    switch (kind) {
    case Kind::Plan: return Request::urlSelletDIY;
    case Kind::Ftp: return ZumiroRequest::urlWexo;
    case Kind::Ride: break;
    }
    return Request::urlSellet;
}

std::optional<PendingResults::Kind> PendingResults::KindOf(std::string_view path) {
    if (path == Request::urlSellet)
        return Kind::Ride;
    if (path == Request::urlSelletDIY)
        return Kind::Plan;
    // The path PathOf gives for Ftp is not mapped back, so KeepUpload keeps nothing for it; such a
    // result is kept by calling Keep directly.
    return std::nullopt;
}

Result<std::filesystem::path> PendingResults::Keep(std::int64_t roleId, std::int64_t ticks, Kind kind,
                                                   const std::string& body) {
    if (DataFolder::Path().empty())
        return Error::Failed("no data folder");
    std::error_code error;
    std::filesystem::create_directories(Folder(), error);
    if (error)
        return Error::Failed(fmt::format("cannot make the folder of kept results: {}", error.message()));
    // Ftp results take 0 for the ticks, so a rider has a single name for them: role 42 gives
    // "42-0-ftp.json", but "42-1000-ride.json" for a ride at tick 1000.
    const std::filesystem::path file =
        Folder() / fmt::format("{}-{}-{}{}", roleId, kind == Kind::Ftp ? 0 : ticks, NameOf(kind), SUFFIX);
    if (Result<void> written = Files::WriteAtomically(file, body); !written)
        return written.error();
    return file;
}

std::optional<std::filesystem::path> PendingResults::KeepUpload(std::int64_t roleId, std::int64_t ticks,
                                                                const std::string& path, const std::string& body) {
    const std::optional<Kind> kind = KindOf(path);
    if (!kind)
        return std::nullopt;
    Result<std::filesystem::path> kept = Keep(roleId, ticks, *kind, body);
    // A failed copy is logged and gives none, like a path that is not kept, so it need not stop
    // the upload.
    if (!kept) {
        Log::Warn("PendingResults: the ride result is sent without a kept copy: {}", kept.error().message);
        return std::nullopt;
    }
    return *kept;
}

void PendingResults::Forget(const std::filesystem::path& file) {
    // An empty path means there is no kept copy to delete.
    if (file.empty())
        return;
    std::error_code error;
    std::filesystem::remove(file, error);
    if (error)
        Log::Warn("PendingResults: a sent result stays kept: {}", error.message());
}

void PendingResults::SetAside(const std::filesystem::path& file) {
    std::filesystem::path aside = file;
    // "42-1000-ride.json.damaged" no longer ends in SUFFIX, so Parse refuses it while the content
    // stays on disk.
    aside += ".damaged";
    std::error_code error;
    std::filesystem::rename(file, aside, error);
    if (error)
        Log::Warn("PendingResults: a damaged result cannot be set aside: {}", error.message());
}

std::vector<PendingResults::Pending> PendingResults::Of(std::int64_t roleId) {
    std::vector<Pending> kept;
    if (DataFolder::Path().empty())
        return kept;
    std::error_code error;
    // The error_code overloads do not throw: a folder that does not exist yet gives an empty list,
    // and a failed step ends the walk with the files found so far.
    for (std::filesystem::directory_iterator entry(Folder(), error), end; !error && entry != end;
         entry.increment(error))
        if (entry->is_regular_file(error))
            if (std::optional<Pending> pending = Parse(entry->path(), roleId))
                kept.push_back(*pending);
    // Directory order is unspecified, so the oldest is put first; an Ftp result, with ticks 0,
    // precedes results with positive ticks.
    std::sort(kept.begin(), kept.end(), [](const Pending& a, const Pending& b) { return a.ticks < b.ticks; });
    return kept;
}
