/*
 * Picks one server record and hands it to the caller's callback from a coroutine that first waits
 * for the loading view. A debug start takes the record from a local list; otherwise the version
 * server is asked, with a pause between failed attempts. Each way out passes through Deliver
 * exactly once, so the caller hears of failure as an unselected record and not as an error. The
 * port of such a record tells a version that is too old from a server out of reach.
 */
#include "shell/ServerSelection.h"

#include <vector>

#include <fmt/format.h>

#include "base/MetaData.h"
#include "base/VersionInfo.h"
#include "platform/core/Awaitables.h"
#include "platform/core/Engine.h"
#include "platform/log/Log.h"
#include "platform/log/Trace.h"
#include "platform/net/WebRequest.h"
#include "platform/store/DataFolder.h"
#include "platform/store/Json.h"
#include "transport/ContentType.h"
#include "transport/MotionCode.h"
#include "transport/MotionData.h"
#include "transport/Request.h"
#include "transport/RequestHeaders.h"

namespace {

constexpr std::chrono::milliseconds RETRY_INTERVAL{1000};

// Works on a copy, so the caller's record stays as it was and its addresses are carried along;
// only the port and the flag change.
ServerInfo Unreachable(ServerInfo record) {
    record.udp_port = ServerInfo::PORT_UNREACHABLE;
    record.selected = false;
    return record;
}

// Traces the outcome and hands it over.
void Deliver(const ServerInfo& record, const ServerSelection::Completion& onSelected) {
    // Only port 0 counts as a version that is too old. An unselected record with any other port,
    // 65535 included, is traced as no server reached.
    if (record.selected)
        Trace::Linef("server selected: {} (game {}, account {}, resources {}, rooms {}:{})", record.name,
                     record.server_api, record.zumiro_api, record.resource_root, record.udp_addr, record.udp_port);
    else
        Trace::Linef("server not selected: {}", record.udp_port == ServerInfo::PORT_VERSION_TOO_OLD
                                                    ? "version too old"
                                                    : "no server could be reached");
    if (onSelected)
        onSelected(record);
}

} // namespace

void ServerSelection::Begin(ServerInfo current, Options options, std::function<bool()> isLoadingViewReady,
                            Completion onSelected) {
    // The arguments are moved into the coroutine's own parameters, which live in its frame, so
    // nothing of the caller's has to outlast this call.
    StartCoroutine(
        selectServer(std::move(current), std::move(options), std::move(isLoadingViewReady), std::move(onSelected)));
}

Task ServerSelection::selectServer(ServerInfo current, Options options, std::function<bool()> isLoadingViewReady,
                                   Completion onSelected) {
    if (isLoadingViewReady) {
        // The deadline is fixed once, before the wait: with the default 10 s and a clock at 3.0,
        // the wait ends at the first test at or after 13.0, even if the view is still not ready.
        const float until = Time::unscaledTime() + options.loadingViewWaitSeconds;
        co_await WaitUntil(
            [&isLoadingViewReady, until] { return isLoadingViewReady() || Time::unscaledTime() >= until; });
        if (!isLoadingViewReady())
            Log::Error("ServerSelection: the loading view did not open within {} s; selecting without it",
                       options.loadingViewWaitSeconds);
    }

    // The partner host is asked only when the manifest flag is false, and an empty function counts
    // as no.
    const bool isDebug = MetaData::GetBoolean("isDebug", false) || (options.isPartnerDebug && options.isPartnerDebug());
    if (isDebug) {
        const std::filesystem::path list =
            options.serverList.empty() ? DataFolder::Assets() / "server" : options.serverList;
        Deliver(FromServerList(current, list), onSelected);
        co_return;
    }

    if (options.versionServer.empty()) {
        Log::Error("ServerSelection: no version server is set and this is no debug start");
        Deliver(Unreachable(current), onSelected);
        co_return;
    }
    // The two parts are joined as they stand, so a slash between them has to come from one of
    // them.
    const std::string url = options.versionServer + Request::appVersion;
    // With the default timeout, three attempts that all time out take about 62 s: three times 20 s
    // plus two pauses of 1 s, since no pause follows the last one.
    for (int attempt = 1; attempt <= ATTEMPTS; ++attempt) {
        HttpRequest request;
        request.method = HttpRequest::Method::Post;
        request.url = url;
        request.headers = RequestHeaders::Shared(ContentType::JSON, "");
        request.body = VersionCheckBody();
        request.timeout = options.timeout;
        WebRequest web = WebRequest::Send(std::move(request));
        Result<HttpResponse> response = co_await web;
        // Status 0 in the log means that no HTTP response came at all; the error text then comes
        // from the transport.
        const long status = response ? response->status : 0;
        std::string error =
            response ? (status == 200 ? "" : fmt::format("HTTP {}", status)) : response.error().message;
        // Starts out as a failure, so any status but 200 counts as a failed attempt without its
        // body being parsed.
        Result<ServerInfo> read = Error::Failed(error);
        if (status == 200) {
            read = FromVersionReply(current, response->body);
            if (!read)
                error = read.error().message;
        }
        // The last failed attempt is the cause of the dialog that follows, so a person sees it at the default level.
        if (!read && attempt == ATTEMPTS)
            Log::Error("ServerSelection: POST {} -> {} {} (attempt {})", url, status, error, attempt);
        else
            Log::Info("ServerSelection: POST {} -> {} {} (attempt {})", url, status, error, attempt);
        // A value here means that the server gave a readable answer, not that the record is
        // selected. A refusal therefore ends the loop at once, and only failed attempts are
        // repeated.
        if (read) {
            Deliver(*read, onSelected);
            co_return;
        }
        if (attempt < ATTEMPTS)
            co_await WaitForRealTime(RETRY_INTERVAL); // the version server's time, not the engine's
    }
    Deliver(Unreachable(current), onSelected);
}

ServerInfo ServerSelection::FromServerList(const ServerInfo& current, const std::filesystem::path& file) {
    Result<std::string> text = Files::ReadText(file);
    if (!text) {
        Log::Error("ServerSelection: the server list cannot be read: {}", text.error().message);
        return Unreachable(current);
    }
    Result<std::vector<ServerInfo>> records = DecodeJson<std::vector<ServerInfo>>(std::string_view(*text));
    if (!records) {
        Log::Error("ServerSelection: the server list {} is damaged: {}", file.string(), records.error().message);
        return Unreachable(current);
    }
    for (const ServerInfo& record : *records) {
        // The mark may stand anywhere in the name, in this exact case, and the first match in file
        // order wins. The record's own selected value does not matter, as it is overwritten below.
        if (record.name.find(DEBUG_MARK) == std::string::npos)
            continue;
        ServerInfo chosen = record;
        chosen.selected = true;
        return chosen;
    }
    Log::Error("ServerSelection: the server list {} has no record named {}", file.string(), DEBUG_MARK);
    return Unreachable(current);
}

// Has three outcomes that selectServer relies on: an error asks for another attempt, an unselected
// record is a final refusal, and a selected one is the server to use.
Result<ServerInfo> ServerSelection::FromVersionReply(const ServerInfo& current, const std::string& replyText) {
    ServerInfo fallback = current;
    fallback.selected = false;
    // Bytes that read as no reply are no word of the server's on this version: the attempt failed.
    Result<MotionData<nlohmann::json>> envelope = DecodeMotionData<nlohmann::json>(replyText);
    if (!envelope)
        return Error::BadReply("the version reply is undecodable: " + envelope.error().message);
    // The object test comes before the record is read, so a successful envelope whose data is null
    // counts as a refusal and not as a damaged record worth another attempt.
    if (!envelope->success || envelope->code != MotionCode::SUCCESS || !envelope->data.is_object()) {
        Log::Warn("ServerSelection: the version server answered {} {}", envelope->code, envelope->Message());
        return fallback;
    }
    Result<ServerInfo> record = FromJson<ServerInfo>(envelope->data);
    if (!record)
        return Error::BadReply("the version reply's record is damaged: " + record.error().message);
    ServerInfo chosen = *record;
    // The port decides, whatever selected says in the reply. A record without udp_port keeps the
    // default 0 and so ends up unselected, while port 9000 gives a selected one.
    chosen.selected = chosen.udp_port != ServerInfo::PORT_VERSION_TOO_OLD;
    return chosen;
}

std::string ServerSelection::VersionCheckBody() {
    // Doubled braces are literal braces to fmt. dump() writes the version as a JSON value, so a
    // string 1.2 comes out quoted, with any special characters escaped.
    return fmt::format(R"({{"versionNo":{}, "dev":"Android"}})", nlohmann::json(VersionInfo::Version()).dump());
}
