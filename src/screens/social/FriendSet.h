#pragma once

#include <any>
#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "server/FriendRecords.h"
#include "ui/DataSet.h"

// The source of the friend list or of the friend-request list: it serves the data hub's own
// list (never a copy), sorted by the friends' state before each read. One per list, in the
// view template; dataType says which.
class FriendSet final : public DataSet<FriendData> {
public:
    enum class DataType { FriendList = 0, ApplyList = 1 };

    static inline Event<const std::vector<FriendData>&> onFriendListReady;
    static inline Event<const std::vector<FriendData>&> onApplyListReady;

    int dataType = static_cast<int>(DataType::FriendList); // set by the template

    int Count() const override;
    std::any GetData(int idx, bool loop) const override;
    int GetID(int idx, bool loop) const override;
    std::string GetName(int idx, bool loop) const override;
    int GetIndex(const std::any& val) const override;
    void BindFields(ViewBinder& binder) override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    // The hub's list this source serves, or an empty one without a hub.
    std::vector<FriendData>& list() const;
    void onFriendList();
    void onApplyList();

    SubscriptionSet subscriptions; // From creation to destruction.
};
