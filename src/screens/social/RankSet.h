#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "server/MatchRecords.h"
#include "ui/DataSet.h"

class GameObject;

// The leaderboard list's source, beside the list of "RankUI": the board shown (period, kind) and
// a 60 s cache of each board, fetched from the data hub when the screen asks for a board that is
// older. Lives and dies with the screen; a newly opened screen fetches again.
class RankSet final : public DataSet<RankData> {
public:
    static constexpr float CACHE_SECONDS = 60;
    static constexpr std::int32_t CITY_PERIOD = 3;

    // The board to show (none before its first fetch, or for a pair outside the table).
    static inline Event<const std::vector<RankData>*> onDataReady;

    Ref<GameObject> loading;

    std::int32_t RankPeriodType() const { return rankPeriodType; }
    std::int32_t RankType() const { return rankType; }

    void onTypeChanged(std::int32_t period, std::int32_t kind);
    bool IsDirty(std::int32_t period, std::int32_t kind) const;
    // Makes the pair's cached list current; none for a pair outside the table.
    const std::vector<RankData>* SwitchDataSet(std::int32_t period, std::int32_t kind);
    void UpdateDataSet(const std::vector<RankData>* list, std::int32_t period, std::int32_t kind);

    std::string GetName(int idx, bool loop) const override;
    int GetIndex(const std::any& val) const override;
    void BindFields(ViewBinder& binder) override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    // One cached board: monthCalorie, monthTime, monthDistance, totalCalorie, totalTime,
    // totalDistance and totalCity, in this order.
    struct Board {
        std::vector<RankData> list;
        float fetchTime = -CACHE_SECONDS; // unscaled engine seconds of the last fetch
    };
    static std::optional<std::size_t> slot(std::int32_t period, std::int32_t kind);
    void onReply(std::int32_t period, std::int32_t kind, const std::vector<RankData>* list);
    void onFailure(std::int32_t period, std::int32_t kind, const std::string& error);

    std::int32_t rankPeriodType = -1;
    std::int32_t rankType = -1;
    std::array<Board, 7> boards;
    SubscriptionSet subscriptions; // the screen's board requests, from creation to destruction
};
