/*
 * Answers the screen's board requests from seven cached lists or from the data hub. A request for
 * a fresh board switches to its list; an older one shows the loading object and fetches, and both
 * the reply and the failure hide it again. The period, kind and dataSet are set before onDataReady
 * is raised, because the rows read them from here while they are drawn.
 */
#include "screens/social/RankSet.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Guarded.h"
#include "platform/log/Log.h"
#include "platform/ui/ViewBinder.h"
#include "screens/social/RankUI.h"
#include "server/DataHandler.h"
#include "ui/ComponentExtension.h"

void RankSet::BindFields(ViewBinder& binder) { binder.Bind("loading", loading); }

void RankSet::Awake() {
    subscriptions.Add(RankUI::onTypeChanged.Subscribe(
        [this](std::int32_t period, std::int32_t kind) { onTypeChanged(period, kind); }));
}

void RankSet::OnDestroy() { subscriptions.Clear(); }

// Maps a pair to its place in boards: (1, 1) gives 0 and (2, 3) gives 1 * 3 + 2 = 5. Any other
// pair but the city period gives none, which keeps the index within the array.
std::optional<std::size_t> RankSet::slot(std::int32_t period, std::int32_t kind) {
    if (period == CITY_PERIOD)
        return 6; // the city board has no kind of its own
    if ((period == 1 || period == 2) && kind >= 1 && kind <= 3)
        return static_cast<std::size_t>((period - 1) * 3 + (kind - 1));
    return std::nullopt;
}

bool RankSet::IsDirty(std::int32_t period, std::int32_t kind) const {
    const std::optional<std::size_t> at = slot(period, kind);
    // An unfetched board has the time -60 and so is dirty from 0 s on. A pair outside the table is
    // never dirty and therefore never fetched.
    return at && Time::unscaledTime() - boards[*at].fetchTime >= CACHE_SECONDS;
}

void RankSet::onTypeChanged(std::int32_t period, std::int32_t kind) {
    if (!IsDirty(period, kind)) {
        // The board is already current and still fresh, so nothing is raised and the list keeps
        // its scroll position.
        if (period == rankPeriodType && kind == rankType)
            return;
        onDataReady.Raise(SwitchDataSet(period, kind));
        return;
    }
    DataHandler* hub = DataHandler::Instance();
    if (!hub)
        return;
    ComponentExtension::SetActive(loading.Get(), true);
    // The pair is bound to both callbacks, so an answer is filed under the board it was requested
    // for.
    hub->GetRankData(period, kind, Guarded(this, &RankSet::onReply, period, kind),
                     Guarded(this, &RankSet::onFailure, period, kind));
}

void RankSet::onReply(std::int32_t period, std::int32_t kind, const std::vector<RankData>* list) {
    ComponentExtension::SetActive(loading.Get(), false);
    UpdateDataSet(list, period, kind);
    onDataReady.Raise(list);
}

void RankSet::onFailure(std::int32_t period, std::int32_t kind, const std::string&) {
    ComponentExtension::SetActive(loading.Get(), false);
    Log::Warn("RankSet: board ({}, {}) not fetched; the cached one is shown", period, kind);
    // The failed fetch does not touch fetchTime, so the board stays dirty and the next request
    // tries again.
    onDataReady.Raise(SwitchDataSet(period, kind));
}

const std::vector<RankData>* RankSet::SwitchDataSet(std::int32_t period, std::int32_t kind) {
    const std::optional<std::size_t> at = slot(period, kind);
    if (!at)
        return nullptr;
    rankPeriodType = period;
    // The city board is stored with kind 1, the same kind the screen sends for it.
    rankType = period == CITY_PERIOD ? 1 : kind;
    dataSet = boards[*at].list;
    return &boards[*at].list;
}

void RankSet::UpdateDataSet(const std::vector<RankData>* list, std::int32_t period, std::int32_t kind) {
    rankPeriodType = period;
    rankType = kind;
    // A missing list is kept as an empty board.
    dataSet = list ? *list : std::vector<RankData>();
    if (const std::optional<std::size_t> at = slot(period, kind)) {
        boards[*at].list = dataSet;
        boards[*at].fetchTime = Time::unscaledTime();
    }
}

std::string RankSet::GetName(int, bool) const { return ""; }

// Rows are matched by roleId alone; a value of another type or an unknown rider gives -1.
int RankSet::GetIndex(const std::any& val) const {
    const auto* row = std::any_cast<RankData>(&val);
    if (!row)
        return -1;
    for (std::size_t i = 0; i < dataSet.size(); ++i)
        if (dataSet[i].roleId == row->roleId)
            return static_cast<int>(i);
    return -1;
}
