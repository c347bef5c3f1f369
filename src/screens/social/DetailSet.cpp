/*
 * Caches friend profiles and answers each refresh with two events, the profile record and its
 * moments. A fresh copy is published at once; otherwise the server is asked, and success and
 * failure both end in publish. A like goes to the server first and, once accepted, is written to
 * the cache and the shown list and then announced. Changes from the feed take the same apply path.
 */
#include "screens/social/DetailSet.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Guarded.h"
#include "screens/social/FriendDetail.h"
#include "screens/social/MeMomentItem.h"
#include "screens/social/MomentSet.h"
#include "server/DataHandler.h"

void DetailSet::Awake() {
    subscriptions.Add(FriendDetail::OnRefresh.Subscribe([this](std::int64_t id) { OnRefresh(id); }));
    subscriptions.Add(
        MeMomentItem::OnLikeMoment.Subscribe([this](const FriendMomentData& moment) { onLikeMoment(moment); }));
    subscriptions.Add(
        MomentSet::onMomentUpdated.Subscribe([this](const FriendMomentData& moment) { onFeedUpdated(moment); }));
}

void DetailSet::OnDestroy() { subscriptions.Clear(); }

// The pointer leads into dataCollection, so it must not be kept across a push or an erase.
FriendDetailsData* DetailSet::cached(std::int64_t id) {
    auto found = std::find_if(dataCollection.begin(), dataCollection.end(),
                              [id](const FriendDetailsData& record) { return record.id == id; });
    return found == dataCollection.end() ? nullptr : &*found;
}

bool DetailSet::IsDirty(std::int64_t id) const {
    auto found = std::find_if(dataCollection.begin(), dataCollection.end(),
                              [id](const FriendDetailsData& record) { return record.id == id; });
    // An unknown profile is dirty. One stored at 100 s is served from the cache until just before
    // 160 s and fetched again from then on.
    return found == dataCollection.end() || Time::unscaledTime() - found->lastRefresh >= CACHE_SECONDS;
}

void DetailSet::OnRefresh(std::int64_t id) {
    if (IsDirty(id))
        UpdateData(id);
    else
        publish(id);
}

void DetailSet::UpdateData(std::int64_t id) {
    DataHandler* hub = DataHandler::Instance();
    if (!hub) {
        publish(id);
        return;
    }
    hub->GetFriendDetails(id, Guarded(this, &DetailSet::onDetails, id), Guarded(this, &DetailSet::onDetailsFailed, id));
}

void DetailSet::onDetails(std::int64_t id, const FriendDetailsData* record) {
    // A reply without a record keeps the old copy and its old lastRefresh, so it does not count as
    // a refresh.
    if (record) {
        // Removing the old entry first keeps one record per profile.
        std::erase_if(dataCollection, [id](const FriendDetailsData& each) { return each.id == id; });
        FriendDetailsData kept = *record;
        // The page asked for this profile; the reply's own id is the server's word for it.
        kept.id = id;
        kept.lastRefresh = Time::unscaledTime();
        dataCollection.push_back(std::move(kept));
    }
    publish(id);
}

void DetailSet::onDetailsFailed(std::int64_t id, const std::string&) { publish(id); }

void DetailSet::publish(std::int64_t id) {
    const FriendDetailsData* record = cached(id);
    shownId = id;
    // The shown list is a copy, separate from the cached record, which is why apply updates both.
    // Without a record it becomes empty.
    dataSet = record ? record->DynamicList() : std::vector<FriendMomentData>();
    onFriendReady.Raise(id, record);
    onMomentReady.Raise(id, dataSet);
}

void DetailSet::apply(const FriendMomentData& record) {
    if (FriendDetailsData* profile = cached(record.roleId))
        for (FriendMomentData& moment : profile->DynamicList())
            moment.Update(record);
    if (record.roleId == shownId)
        for (FriendMomentData& moment : dataSet)
            moment.Update(record);
}

void DetailSet::onLikeMoment(const FriendMomentData& moment) {
    if (DataHandler* hub = DataHandler::Instance())
        hub->LikeMoment(moment, Guarded(this, &DetailSet::onLiked, moment));
}

// The moment is this call's own copy, so the server's values can be merged in before it is passed
// on.
void DetailSet::onLiked(FriendMomentData moment, bool success, const std::string& message,
                        const FriendMomentData* record) {
    const bool isLiked = success && record;
    if (isLiked) {
        moment.Update(*record);
        apply(moment);
        onMomentUpdated.Raise(moment);
        onFriendReady.Raise(moment.roleId, cached(moment.roleId));
    }
    // Raised on failure too, with the moment as it was sent and the server's message.
    onMomentLiked.Raise(isLiked, message, moment);
}

void DetailSet::onFeedUpdated(const FriendMomentData& moment) {
    // A profile that was never loaded has nothing to correct; its first fetch brings the moment.
    if (!cached(moment.roleId))
        return;
    apply(moment);
    // Reported like a successful like so that listeners take over the new values. onMomentUpdated
    // is not raised, which would echo the change to the feed it came from.
    onMomentLiked.Raise(true, std::string(), moment);
}
