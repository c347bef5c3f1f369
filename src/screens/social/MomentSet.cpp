/*
 * Serves the moments feed from a cached list or from the data hub, and keeps that list in step
 * with likes. A successful fetch replaces dataSet and restarts the cache time before the listeners
 * are told. A like given in a row goes to the hub, and the returned record is merged into the
 * cached moment before the events are raised; a change from the detail page takes the same merge
 * without a request.
 */
#include "screens/social/MomentSet.h"

#include "platform/core/Engine.h"
#include "platform/core/Guarded.h"
#include "screens/social/DetailSet.h"
#include "screens/social/FriendMoment.h"
#include "screens/social/FriendMomentItem.h"
#include "server/DataHandler.h"

void MomentSet::Awake() {
    subscriptions.Add(FriendMoment::OnRefresh.Subscribe([this] { onRefresh(); }));
    subscriptions.Add(
        FriendMomentItem::OnLikeMoment.Subscribe([this](const FriendMomentData& moment) { onLikeMoment(moment); }));
    subscriptions.Add(
        DetailSet::onMomentUpdated.Subscribe([this](const FriendMomentData& moment) { onDetailUpdated(moment); }));
}

void MomentSet::OnDestroy() { subscriptions.Clear(); }

void MomentSet::onRefresh() {
    // lastRefresh starts at -60, so a request at 0 s already counts 60 s and fetches.
    if (Time::unscaledTime() - lastRefresh < CACHE_SECONDS) {
        onMomentReady.Raise(&dataSet);
        return;
    }
    DataHandler* hub = DataHandler::Instance();
    if (!hub) {
        onMomentReady.Raise(nullptr);
        return;
    }
    hub->GetFriendMomentList(Guarded(this, &MomentSet::onFetched), Guarded(this, &MomentSet::onFetchFailed));
}

void MomentSet::onFetched(bool success, const std::vector<FriendMomentData>* moments) {
    // A failure leaves dataSet and lastRefresh alone, so the next request may fetch at once.
    if (!success || !moments) {
        onMomentReady.Raise(nullptr);
        return;
    }
    dataSet = *moments;
    hasList = true;
    lastRefresh = Time::unscaledTime();
    onMomentReady.Raise(&dataSet);
}

void MomentSet::onFetchFailed(const std::string&) { onMomentReady.Raise(nullptr); }

// The pointer leads into dataSet and holds only until the next fetch replaces the list.
FriendMomentData* MomentSet::find(std::int64_t id) {
    for (FriendMomentData& moment : dataSet)
        if (moment.id == id)
            return &moment;
    return nullptr;
}

void MomentSet::onLikeMoment(const FriendMomentData& moment) {
    if (DataHandler* hub = DataHandler::Instance())
        hub->LikeMoment(moment, Guarded(this, &MomentSet::onLiked, moment));
}

// Works on its own copy of the liked moment, because the feed may have been replaced before the
// answer came. A success without a record is reported as a failure.
void MomentSet::onLiked(FriendMomentData moment, bool success, const std::string& message,
                        const FriendMomentData* record) {
    if (success && record) {
        moment.Update(*record);
        if (FriendMomentData* cached = find(moment.id))
            cached->Update(*record);
        onMomentUpdated.Raise(moment);
    }
    onMomentLiked.Raise(success && record, message, moment);
}

void MomentSet::onDetailUpdated(const FriendMomentData& moment) {
    if (!hasList)
        return;
    FriendMomentData* cached = find(moment.id);
    if (!cached)
        return;
    cached->Update(moment);
    // Reported as a successful like so that the feed's listeners hear of it; onMomentUpdated stays
    // silent, as the change did not start here.
    onMomentLiked.Raise(true, std::string(), moment);
}
