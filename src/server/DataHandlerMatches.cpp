#include "base/Branch.h"
#include "base/ConfigText.h"
#include "server/ConfigManager.h"
#include "server/DataHandler.h"
#include "transport/Request.h"

void DataHandler::RefresGradeMap(std::function<void(const ::GradeMatch*)> action, ErrorCallback onError) {
    // A record counts whatever the envelope says; without one the cached entry stays.
    fetchInto(
        &DataHandler::gradeMatch, get(Request::urlQualifying), Keep::Record,
        [this, action](const HubReply<::GradeMatch>& reply) {
            if (reply.data)
                onGradeMatch.Raise(*gradeMatch);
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

void DataHandler::refreshMatch(GameType gameType, MatchCache cache, std::function<void(const ::ChampionMatch*)> action,
                               ErrorCallback onError) {
    const nlohmann::ordered_json body = {{"gameType", std::to_string(static_cast<int>(gameType))},
                                         {"quDao", std::to_string(Branch::Current().ID())}};
    fetchInto(
        cache, postJson(Request::urlRandPath, body), Keep::Success,
        [this, cache, action](const HubReply<::ChampionMatch>& reply) {
            std::optional<::ChampionMatch>& cached = this->*cache;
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
            if (reply.success) {
                if (!careerData)
                    careerData.emplace(); // a successful reply without a list is an empty career
                const ConfigManager* configs = ConfigManager::Instance();
                for (::CareerData& step : *careerData) {
                    if (std::optional<std::int64_t> textId = Configs::ParseInt64(step.name); textId && configs)
                        step.name = configs->GetChannelText(*textId);
                }
            }
            if (callback)
                callback();
        },
        std::move(onError));
}
