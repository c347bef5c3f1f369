#include "base/Branch.h"
#include "base/ConfigText.h"
#include "server/ConfigManager.h"
#include "server/DataHandler.h"
#include "transport/Request.h"

void DataHandler::RefresGradeMap(std::function<void(const ::GradeMatch*)> action, ErrorCallback onError) {
    send<::GradeMatch>(
        get(Request::urlQualifying),
        [this, action](const HubReply<::GradeMatch>& reply) {
            // A record counts whatever the envelope says; without one the cached entry stays.
            if (reply.data) {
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

void DataHandler::refreshMatch(GameType gameType, MatchCache cache, std::function<void(const ::ChampionMatch*)> action,
                               ErrorCallback onError) {
    const nlohmann::ordered_json body = {{"gameType", std::to_string(static_cast<int>(gameType))},
                                         {"quDao", std::to_string(Branch::Current().ID())}};
    send<::ChampionMatch>(
        postJson(Request::urlRandPath, body),
        [this, cache, action](const HubReply<::ChampionMatch>& reply) {
            std::optional<::ChampionMatch>& cached = this->*cache;
            if (reply.success) {
                cached = reply.data;
                if (cached)
                    cached->Calc();
            }
            if (action)
                action(cached ? &*cached : nullptr);
        },
        std::move(onError));
}

void DataHandler::RefreshCareerData(std::function<void()> callback, ErrorCallback onError) {
    send<std::vector<::CareerData>>(
        get(rolePath(Request::urlCareerGet)),
        [this, callback](const HubReply<std::vector<::CareerData>>& reply) {
            if (reply.success) {
                careerData = reply.data.value_or(std::vector<::CareerData>());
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
