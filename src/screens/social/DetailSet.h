#pragma once

#include <any>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "screens/social/MomentDataSet.h"
#include "server/FriendRecords.h"

// The source of the detail page's moments: one detail record per profile, fetched again once
// 60 s of real time have passed since its last success; a failed fetch publishes what was
// cached before. Carries likes given on the page to the server and to the feed's source.
// Lives with the friends screen.
class DetailSet final : public MomentDataSet {
public:
    static constexpr float CACHE_SECONDS = 60;

    static inline Event<std::int64_t, const FriendDetailsData*> onFriendReady; // profile id, record or none
    static inline Event<std::int64_t, const std::vector<FriendMomentData>&> onMomentReady;
    static inline Event<bool, const std::string&, const FriendMomentData&> onMomentLiked; // success, message
    static inline Event<const FriendMomentData&> onMomentUpdated;

    std::vector<FriendDetailsData> dataCollection;

    bool IsDirty(std::int64_t id) const;
    void OnRefresh(std::int64_t id);
    void UpdateData(std::int64_t id);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    FriendDetailsData* cached(std::int64_t id);
    void publish(std::int64_t id);
    void onDetails(std::int64_t id, const FriendDetailsData* record);
    void onDetailsFailed(std::int64_t id, const std::string& message);
    void onLikeMoment(const FriendMomentData& moment);
    void onLiked(FriendMomentData moment, bool success, const std::string& message, const FriendMomentData* record);
    void onFeedUpdated(const FriendMomentData& moment);
    // Copies the record into the moment of that id in the cached profile and in the list shown.
    void apply(const FriendMomentData& record);

    std::int64_t shownId = 0;      // the profile whose moments the list holds
    SubscriptionSet subscriptions; // From creation to destruction.
};
