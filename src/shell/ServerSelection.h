#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Result.h"
#include "platform/core/Task.h"
#include "shell/ServerInfo.h"

// Chooses the server record of this start: from the read-only server list when the manifest's
// "isDebug" or the partner host app says this is a debug start, else from the version server.
// The start-up driver adds it to its own object and calls Begin; it stops with that object.
class ServerSelection final : public Component {
public:
    struct Options {
        std::string versionServer;                 // base URL of the version server, a setting
        std::function<bool()> isPartnerDebug;      // the partner host app reports a debug start; none: false
        std::filesystem::path serverList;          // empty: the file "server" of the assets folder
        std::chrono::milliseconds timeout{20'000}; // real-time bound on each attempt
        float loadingViewWaitSeconds = 10;         // game seconds; selection goes on without the view after it
    };
    using Completion = std::function<void(const ServerInfo&)>;

    static constexpr int ATTEMPTS = 3;
    static constexpr const char* DEBUG_MARK = "UAT";

    // Waits, tested once a frame, until isLoadingViewReady holds (at most loadingViewWaitSeconds);
    // then selects and calls onSelected once, in a later frame, with the record (its `selected`
    // says whether it is usable). Without a debug flag and without a version server the record
    // is unreachable.
    void Begin(ServerInfo current, Options options, std::function<bool()> isLoadingViewReady, Completion onSelected);

    // The steps, for the driver's tests and tools.
    static ServerInfo FromServerList(const ServerInfo& current, const std::filesystem::path& file);
    // A reply that does not read as an envelope with a whole record fails, as a failed attempt
    // does; one the server's envelope refuses, or whose record has port 0, is not selected.
    static Result<ServerInfo> FromVersionReply(const ServerInfo& current, const std::string& replyText);
    static std::string VersionCheckBody();

private:
    Task selectServer(ServerInfo current, Options options, std::function<bool()> isLoadingViewReady,
                      Completion onSelected);
};
