/*
 * Keeps today's and the total champion ranking and answers each period change from the cache or
 * from the server. A fresh period goes through showCached and SwitchData; a stale one is requested
 * from the hub, and its reply goes through UpdateData. The current period and the list rows are
 * replaced before onDataReady is raised, so listeners that read this source find the new rows.
 */
#include "screens/social/MatchSet.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Guarded.h"
#include "platform/log/Log.h"
#include "platform/ui/ViewBinder.h"
#include "screens/social/ChampionMatchUI.h"
#include "server/DataHandler.h"
#include "ui/ComponentExtension.h"

void MatchSet::BindFields(ViewBinder& binder) { binder.Bind("loading", loading); }

void MatchSet::Awake() {
    subscriptions.Add(ChampionMatchUI::onTypeChanged.Subscribe([this](::RankType type) { onTypeChanged(type); }));
}

void MatchSet::OnDestroy() { subscriptions.Clear(); }

MatchSet::Period* MatchSet::period(::RankType type) {
    return const_cast<Period*>(static_cast<const MatchSet*>(this)->period(type));
}

// Null for a type that is neither of the two cached periods; callers must check for it.
const MatchSet::Period* MatchSet::period(::RankType type) const {
    if (type == ::RankType::CHAMPION_TODAY)
        return &today;
    if (type == ::RankType::CHAMPION_TOTAL)
        return &total;
    return nullptr;
}

bool MatchSet::IsDirty(::RankType type) const {
    const Period* of = period(type);
    // A ranking fetched at second 100 is fresh at 159 and dirty at 160. A new period starts at
    // -60, so it is dirty from the first moment and the first request goes to the server.
    return Time::unscaledTime() - (of ? of->fetchTime : 0) >= CACHE_SECONDS;
}

void MatchSet::onTypeChanged(::RankType type) {
    if (!IsDirty(type)) {
        // A fresh period that is already current needs no event, because its rows are in place.
        if (type != rankType)
            showCached(type);
        return;
    }
    DataHandler* hub = DataHandler::Instance();
    const ::ChampionMatch* match = hub ? hub->ChampionMatch() : nullptr;
    if (!hub)
        return;
    ComponentExtension::SetActive(loading.Get(), true);
    // The requested type is bound to both callbacks, so the answer is filed under the period it
    // was asked for, whatever is current by then.
    hub->GetChampionRank(type, match ? match->ID() : 0, Guarded(this, &MatchSet::onReply, type),
                         Guarded(this, &MatchSet::onFailure, type));
}

void MatchSet::onReply(::RankType type, const ChampionRank* ranking) {
    ComponentExtension::SetActive(loading.Get(), false);
    if (!ranking) {
        // The server's failure envelope: the period's cached ranking stays.
        showCached(type);
        return;
    }
    UpdateData(type, *ranking);
    onDataReady.Raise(*ranking);
}

void MatchSet::onFailure(::RankType type, const std::string&) {
    ComponentExtension::SetActive(loading.Get(), false);
    Log::Warn("MatchSet: the champion ranking of period {} was not fetched; the cached one is shown",
              static_cast<int>(type));
    // The fetch time is left untouched, so the next request for this period asks the server again
    // instead of waiting out the cache time.
    showCached(type);
}

void MatchSet::showCached(::RankType type) {
    // Listeners receive a reference, so an unknown period needs an empty ranking that outlives the
    // call. The event is raised even then, and the screen still gets an answer.
    static const ChampionRank EMPTY;
    const ChampionRank* cached = SwitchData(type);
    onDataReady.Raise(cached ? *cached : EMPTY);
}

const ChampionRank* MatchSet::SwitchData(::RankType type) {
    Period* of = period(type);
    if (!of)
        return nullptr;
    rankType = type;
    dataSet = of->ranking.rankList;
    return &of->ranking;
}

void MatchSet::UpdateData(::RankType type, const ChampionRank& ranking) {
    rankType = type;
    dataSet = ranking.rankList;
    if (Period* of = period(type)) {
        of->ranking = ranking;
        of->fetchTime = Time::unscaledTime();
    }
}

std::string MatchSet::GetName(int, bool) const { return ""; }

// Rows are matched by rider id alone, so a copy with another time or place is still found. A value
// of another type or an unknown rider gives -1.
int MatchSet::GetIndex(const std::any& val) const {
    const auto* row = std::any_cast<Champion>(&val);
    if (!row)
        return -1;
    for (std::size_t i = 0; i < dataSet.size(); ++i)
        if (dataSet[i].roleId == row->roleId)
            return static_cast<int>(i);
    return -1;
}
