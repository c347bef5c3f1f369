/*
 * Fetches the rider's match, career and ranking records and hands them to callers through
 * callbacks. Match and career records are kept in members of the hub and changed there, while
 * rankings are passed straight from the reply and not stored. A career claim edits the kept career
 * and equipment in place instead of fetching them again, so it shows up locally only where those
 * were loaded before. Result callbacks may be empty and are tested before the call; the error
 * callbacks are handed on to the sending helpers.
 */
#include <algorithm>

#include "base/Branch.h"
#include "base/ConfigText.h"
#include "server/ConfigManager.h"
#include "server/DataHandler.h"
#include "transport/Request.h"

void DataHandler::RefresGradeMap(std::function<void(const ::GradeMatch*)> action, ErrorCallback onError) {
    // Only a successful reply's record replaces the entry: a failure's data is no promotion map.
    // Every reply calls the action once, so the load and the after-upload refresh never wait in vain.
    send<::GradeMatch>(
        get(Request::urlQualifying),
        [this, action](const HubReply<::GradeMatch>& reply) {
            if (reply.success && reply.data) {
                // The record is stored before the event is raised and before the action runs, so
                // both meet the new one. After a failure the stored record stays and the event is
                // not raised.
                gradeMatch = reply.data;
                onGradeMatch.Raise(*gradeMatch);
            }
            if (action)
                action(GradeMatch());
        },
        std::move(onError));
}

void DataHandler::RefreshChampionMatch(std::function<void(const ::ChampionMatch*)> action, ErrorCallback onError) {
    refreshMatch(GameType::Champion, &DataHandler::championMatch, std::move(action), std::move(onError));
}

void DataHandler::RefreshFriendMatch(std::function<void(const ::ChampionMatch*)> action, ErrorCallback onError) {
    refreshMatch(GameType::FriendPK, &DataHandler::friendMatch, std::move(action), std::move(onError));
}

// Shared by the champion and friend matches: cache is a pointer to the member that receives the
// record, so the two differ only in that member and in the game type sent.
void DataHandler::refreshMatch(GameType gameType, MatchCache cache, std::function<void(const ::ChampionMatch*)> action,
                               ErrorCallback onError) {
    // Both values travel as decimal text, not as JSON numbers, unlike the rank type in
    // GetChampionRank.
    const nlohmann::ordered_json body = {{"gameType", std::to_string(static_cast<int>(gameType))},
                                         {"quDao", std::to_string(Branch::Current().ID())}};
    fetchInto(
        cache, postJson(Request::urlRandPath, body), Keep::Success,
        [this, cache, action](const HubReply<::ChampionMatch>& reply) {
            // The lambda reads the member and not the reply, so the action gets a pointer into the
            // hub. A later refresh can change what it points to.
            std::optional<::ChampionMatch>& cached = this->*cache;
            // Calc runs only after a successful reply; a record still held after a failure is
            // handed out as it is.
            if (reply.success && cached)
                cached->Calc();
            if (action)
                action(cached ? &*cached : nullptr);
        },
        std::move(onError));
}

void DataHandler::RefreshCareerData(std::function<void()> callback, ErrorCallback onError) {
    fetchInto(
        &DataHandler::careerData, get(rolePath(Request::urlCareerGet)), Keep::Success,
        [this, callback](const HubReply<std::vector<::CareerData>>& reply) {
            // A failed reply skips the whole block, but the callback below still runs. It takes no
            // argument, so a caller can't tell success from failure by it.
            if (reply.success) {
                if (!careerData)
                    careerData.emplace(); // a successful reply without a list is an empty career
                const ConfigManager* configs = ConfigManager::Instance();
                for (::CareerData& step : *careerData) {
                    // A name that is wholly a number is the id of a channel text: "1203" is
                    // replaced by text 1203, while a name that does not parse stays as it came.
                    // Without a config store the number stays too.
                    if (std::optional<std::int64_t> textId = Configs::ParseInt64(step.name); textId && configs)
                        step.name = configs->GetChannelText(*textId);
                }
            }
            if (callback)
                callback();
        },
        std::move(onError));
}

void DataHandler::UpdateCareerData(std::int32_t level, const std::string& equipmentId, MessageCallback callback,
                                   ErrorCallback onError) {
    // The claimed level goes out as text under roleGrade, but the lambda keeps the number, which
    // onCareerClaimed compares with rewardlevel.
    const nlohmann::ordered_json body = {
        {"roleId", roleId()}, {"roleGrade", std::to_string(level)}, {"equipmentId", equipmentId}};
    send<CareerReward>(
        postJson(Request::urlCareerPost, body),
        [this, level, callback](const HubReply<CareerReward>& reply) { onCareerClaimed(level, reply, callback); },
        std::move(onError));
}

void DataHandler::onCareerClaimed(std::int32_t level, const HubReply<CareerReward>& reply,
                                  const MessageCallback& callback) {
    // Nothing is marked before the server agrees, so a refused claim leaves the career and the
    // equipment as they were.
    if (reply.success) {
        if (careerData) {
            // Only the first step with this reward level is marked as drawn; a level that matches
            // no step changes nothing.
            auto step = std::find_if(careerData->begin(), careerData->end(),
                                     [level](const ::CareerData& entry) { return entry.rewardlevel == level; });
            if (step != careerData->end())
                step->Draw();
        }
        // The equipment comes from the reply, not from the id the caller sent. A reward without an
        // id adds nothing.
        if (equipData && reply.data && !reply.data->equipmentId.empty())
            equipData->AddEquipment(reply.data->equipmentId);
    }
    if (callback)
        callback(reply.success, reply.message);
}

// Asks for the first page only, so the caller gets at most what one page of RANK_PAGE_SIZE holds.
void DataHandler::GetChampionRank(RankType rankType, std::int64_t mapId,
                                  std::function<void(const ChampionRank*)> action, ErrorCallback onError) {
    const nlohmann::ordered_json body = {{"rankType", static_cast<int>(rankType)},
                                         {"roleId", roleId()},
                                         {"mapId", mapId},
                                         {"currentPage", 1},
                                         {"pageSize", RANK_PAGE_SIZE}};
    send<ChampionRank>(
        postJson(Request::urlPrizeGame, body),
        [action](const HubReply<ChampionRank>& reply) {
            // The pointer leads into the reply and no member keeps the record, so a receiver must
            // copy what it needs later. Null means that the reply held no data.
            if (action)
                action(reply.data ? &*reply.data : nullptr);
        },
        std::move(onError));
}

// Works like GetChampionRank, but its body names no rider or map and the result is a plain list.
void DataHandler::GetRankData(std::int32_t monthOrTotal, std::int32_t rankType,
                              std::function<void(const std::vector<RankData>*)> callback, ErrorCallback onError) {
    const nlohmann::ordered_json body = {
        {"monthOrTotal", monthOrTotal}, {"rankType", rankType}, {"currentPage", 1}, {"pageSize", RANK_PAGE_SIZE}};
    send<std::vector<RankData>>(
        postJson(Request::urlRank, body),
        [callback](const HubReply<std::vector<RankData>>& reply) {
            // An empty list and a null pointer differ: the first is a reply with no ranks, the
            // second a reply without data.
            if (callback)
                callback(reply.data ? &*reply.data : nullptr);
        },
        std::move(onError));
}
