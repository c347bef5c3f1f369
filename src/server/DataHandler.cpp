/*
 * Runs the account's first data load, the periodic refresh that follows it, and the clock and
 * request helpers that the hub's fetches share. LoadData starts a coroutine that sends the fetches
 * together, counts their outcomes in a shared record and reports once, while RefreshData schedules
 * later rounds on a timer. The generation number ties these together: Clear raises it, so a load
 * under way gives up and replies to earlier requests are dropped. The server clock is kept as a
 * pair, the last fetched date and the real time it arrived.
 */
#include "server/DataHandler.h"

#include <memory>

#include "base/TextHelpers.h"
#include "platform/core/Awaitables.h"
#include "platform/core/Clocks.h"
#include "platform/core/Engine.h"
#include "platform/log/Log.h"
#include "platform/store/JsonWriter.h"
#include "platform/log/Trace.h"
#include "rooms/UDPClient.h"
#include "server/AccountManager.h"
#include "server/DateTicks.h"
#include "transport/Request.h"

// Tally of one load, shared by the coroutine and every callback it hands out, so a late reply
// still finds it. The load is over when count + errorCount reaches total: with 14 fetches, 12
// answers and 2 failures end it, and errorText then holds two lines.
struct DataHandler::LoadState {
    int total = 0;
    int count = 0;
    int errorCount = 0;
    std::string errorText;
};

void DataHandler::Awake() {
    SingletonBehaviour::Awake();
    if (!gameObject().parent())
        gameObject().DontDestroyOnLoad();
    subscribeRoomMessages();
}

void DataHandler::OnDestroy() {
    SingletonBehaviour::OnDestroy();
    // Ends the room message subscriptions made in Awake, so their handlers are not called on a
    // destroyed hub.
    subscriptions.Clear();
}

void DataHandler::LoadData(std::function<void()> callback, ErrorCallback onError) {
    sendPendingResults();
    StartCoroutine(loadTask(std::move(callback), std::move(onError)));
    RefreshData();
}

Task DataHandler::loadTask(std::function<void()> callback, ErrorCallback onError) {
    auto state = std::make_shared<LoadState>();
    const std::uint64_t loading = generation;
    // Takes arguments of whatever type and number, so one lambda fits all the fetches' callback
    // signatures. A reply with success false counts here too.
    const auto answered = [state](auto&&...) { ++state->count; };
    // Calling this registers a fetch: total grows while the arguments are evaluated, before the
    // request is made, so even an immediate answer cannot overtake it. The line is kept as a bare
    // pointer, so pass string literals only.
    const auto failed = [state](const char* line) {
        ++state->total;
        return [state, line](const std::string&) {
            ++state->errorCount;
            state->errorText += line;
            state->errorText += '\n';
        };
    };
    GetCourseRating(answered, failed("GetCourseRating Error"));
    GetEquip(answered, failed("GetEquip Error"));
    GetStatistic(answered, failed("GetStatistic Error"));
    GetGameRoom(answered, failed("GetGameRoom Error"));
    RefresGradeMap(answered, failed("RefresGradeMap Error"));
    RefreshChampionMatch(answered, failed("RefreshChampionMatch Error"));
    RefreshFriendMatch(answered, failed("RefreshFriendMatch Error"));
    RefreshCareerData(answered, failed("RefreshCareerData Error"));
    GetMyCourseGroup(answered, failed("GetMyCourseGroup Error"));
    GetCourseReport(answered, failed("GetCourseReport Error"));
    GetFriendList(answered, failed("GetFriendList Error"));
    GetFriendApplyList(answered, failed("GetFriendApplyList Error"));
    GetFriendMonent(answered, failed("GetFriendMonent Error"));
    GetSeverTime(answered, failed("GetSeverTime Error"));

    // Only trivially copyable captures in the awaited expression: g++ 12 may destroy that
    // temporary twice. The frame keeps the counters alive while the wait can run.
    const LoadState* counters = state.get();
    co_await WaitWhile([this, counters, loading] {
        // The generation test is what ends the wait after Clear: the dropped replies would never
        // bring the counters up to total.
        return generation == loading && counters->count + counters->errorCount < counters->total;
    });
    if (generation != loading) {
        Log::Info("DataHandler: the account was cleared during its load; the load ends unreported");
        co_return;
    }
    Trace::Linef("rider data: {} of {} fetches answered, {} failed", state->count + state->errorCount, state->total,
                 state->errorCount);
    if (state->errorCount == 0) {
        if (callback)
            callback();
    } else if (onError) {
        onError(state->errorText);
    }
}

void DataHandler::RefreshData() {
    if (IsRefreshing())
        return;
    // Real time: the servers' load must not grow with the pace of the game (--fast).
    refreshTimer = Engine::Current().GetTimers().Every(
        *this, REFRESH_INTERVAL_SECONDS, [this] { refreshData(); }, Timers::Clock::Real);
}

// Stops future rounds only; requests of a round already sent still deliver their replies.
void DataHandler::StopRefresh() {
    if (refreshTimer)
        Engine::Current().GetTimers().Cancel(refreshTimer);
    refreshTimer = {};
}

bool DataHandler::IsRefreshing() const { return refreshTimer && Engine::Current().GetTimers().IsPending(refreshTimer); }

void DataHandler::refreshData() {
    // A round can come due while the last one is still queued behind a slow server; queueing
    // another would only grow the queue ahead of every other request.
    if (!refreshRound.expired()) {
        Log::Info("DataHandler: the last refresh is still out; this round is skipped");
        return;
    }
    // Every request of the round holds the token until it has ended, however it ends.
    auto round = std::make_shared<int>(0);
    // Only a weak reference is kept here. The local one goes when this function returns, leaving
    // the callbacks' copies to decide when the round expires.
    refreshRound = round;
    // The capture is the whole purpose of this empty callback; without it the round would seem
    // finished while requests are still out.
    const auto held = [round](auto&&...) {};
    const auto skipped = [round](const std::string& error) { SkipError(error); };
    RefresGradeMap(held, skipped);
    RefreshChampionMatch(held, skipped);
    RefreshFriendMatch(held, skipped);
    GetFriendList(held, skipped);
    GetFriendApplyList(held, skipped);
    GetFriendMonent(held, skipped);
    GetMyMoment(held, skipped);
    GetSeverTime(held, skipped);
}

void DataHandler::SkipError(const std::string&) {}

void DataHandler::Clear() {
    // Requests carry the generation they were sent under, so this step keeps a late reply for the
    // previous account from refilling the caches emptied below.
    ++generation;
    courseData.reset();
    npcList.reset();
    npcRoute.reset();
    // The reply that would complete this fetch is now dropped, so later callers must not be left
    // waiting on it.
    npcFetch.reset();
    gradeMatch.reset();
    championMatch.reset();
    championData = ::ChampionData();
    roomList.Clear();
    invitedFriends.clear();
    equipData.reset();
    userStatistics.reset();
    careerData.reset();
    friendList.clear();
    friendApplyList.clear();
    friendMonent = false;
    myMoment = false;
    ridingModel.reset();
    courseGroupData.reset();
    courseReportData.reset();
}

std::int64_t DataHandler::SeverTime() const {
    // The server's clock runs on in real time, whatever pace the engine keeps.
    const auto elapsed = Clocks::RealNow() - realtimeSinceLastGetSeverTime;
    // Nanoseconds divided by 100 give ticks: 1.5 s after the fetch adds 15,000,000. The result is
    // meaningful only once GetSeverTime has had a reply.
    return severTime + std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count() / 100;
}

// A reply reporting failure falls back to the local clock. A transport failure reaches only
// onError and leaves the stored pair alone, so the clock runs on from the previous fetch.
void DataHandler::GetSeverTime(SuccessCallback callback, ErrorCallback onError) {
    send<std::string>(
        get(Request::urlGetSeverTime),
        [this, callback](const HubReply<std::string>& reply) {
            // A text that is no date gives year 1, as a server without a clock would.
            severTime = reply.success ? DateTicks::Parse(reply.data.value_or("")).value_or(0) : DateTicks::LocalNow();
            // Must be set together with severTime, since SeverTime adds the real time passed since
            // this moment.
            realtimeSinceLastGetSeverTime = Clocks::RealNow();
            if (callback)
                callback(reply.success);
        },
        std::move(onError));
}

HubRequest::Target DataHandler::get(std::string path) {
    return {HubMethod::Get, std::move(path), "", ContentType::FORM_DATA};
}

HubRequest::Target DataHandler::postJson(std::string path, const nlohmann::ordered_json& body) {
    return {HubMethod::Post, std::move(path), JsonWriter::Write(body), ContentType::JSON};
}

// Only the value is encoded, so "a&b" is sent as "a%26b" and cannot split the form; the key must
// already be fit for a form body.
HubRequest::Target DataHandler::postForm(std::string path, const std::string& key, const std::string& value) {
    return {HubMethod::Post, std::move(path), key + "=" + TextHelpers::PercentEncode(value), ContentType::FORM_DATA};
}

// Gives -1 when there is no account manager, and rolePath then puts that -1 into the path.
std::int64_t DataHandler::roleId() {
    const AccountManager* accounts = AccountManager::Instance();
    return accounts ? accounts->RoleID() : -1;
}

std::string DataHandler::rolePath(const char* path) { return path + std::to_string(roleId()); }
