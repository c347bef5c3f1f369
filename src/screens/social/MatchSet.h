#pragma once

#include <string>

#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "server/MatchRecords.h"
#include "ui/DataSet.h"

class GameObject;

// The champion ranking list's source, beside the list of "ChampionMatchUI": the period shown and a
// 60 s cache of each period's ranking, fetched from the data hub when the screen asks for a period
// that is older. Lives and dies with the screen; a newly opened screen fetches again.
class MatchSet final : public DataSet<Champion> {
public:
    static constexpr float CACHE_SECONDS = 60;

    static inline Event<const ChampionRank&> onDataReady;

    Ref<GameObject> loading;

    ::RankType RankType() const { return rankType; }

    void onTypeChanged(::RankType type);
    bool IsDirty(::RankType type) const;
    // Makes the period's cached ranking current; none for a value that is no period.
    const ChampionRank* SwitchData(::RankType type);
    void UpdateData(::RankType type, const ChampionRank& ranking);

    std::string GetName(int idx, bool loop) const override;
    int GetIndex(const std::any& val) const override;
    void BindFields(ViewBinder& binder) override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    struct Period {
        ChampionRank ranking;
        float fetchTime = -CACHE_SECONDS; // unscaled engine seconds of the last fetch
    };
    Period* period(::RankType type);
    const Period* period(::RankType type) const;
    void onReply(::RankType type, const ChampionRank* ranking);
    void onFailure(::RankType type, const std::string& error);
    void showCached(::RankType type);

    ::RankType rankType = ::RankType::CHAMPION_NONE;
    Period today;
    Period total;
    SubscriptionSet subscriptions;
};
