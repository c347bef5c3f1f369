#pragma once

#include <any>
#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "screens/social/MomentDataSet.h"
#include "server/FriendRecords.h"

// The source of the friends' moments feed: the feed last received, fetched again only once 60 s
// of real time have passed since the last success, and the likes given from the feed, which
// it reports to the detail page's source. Lives with the friends screen.
class MomentSet final : public MomentDataSet {
public:
    static constexpr float CACHE_SECONDS = 60;

    static inline Event<const std::vector<FriendMomentData>*> onMomentReady;              // none after a failure
    static inline Event<bool, const std::string&, const FriendMomentData&> onMomentLiked; // success, message
    static inline Event<const FriendMomentData&> onMomentUpdated;

    float lastRefresh = -CACHE_SECONDS; // real seconds since start-up of the last successful fetch

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void onRefresh();
    void onFetched(bool success, const std::vector<FriendMomentData>* moments);
    void onFetchFailed(const std::string& message);
    void onLikeMoment(const FriendMomentData& moment);
    void onLiked(FriendMomentData moment, bool success, const std::string& message, const FriendMomentData* record);
    void onDetailUpdated(const FriendMomentData& moment);
    FriendMomentData* find(std::int64_t id);

    bool hasList = false;          // a feed has come since the screen opened
    SubscriptionSet subscriptions; // From creation to destruction.
};
