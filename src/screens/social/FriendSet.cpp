/*
 * Serves the data hub's friend or request list to a scroll view and passes the hub's changes on as
 * list-ready events. Reads go straight to the hub's vector, and reading an item sorts that vector
 * in place, so positions hold only until the list changes. Which list is served, and which events
 * are followed, depends on the data type that the template sets before Awake.
 */
#include "screens/social/FriendSet.h"

#include <algorithm>

#include "platform/ui/ViewBinder.h"
#include "screens/social/FriendApplication.h"
#include "screens/social/FriendManage.h"
#include "server/DataHandler.h"

// The fallback list is shared by all sources and cleared on each call, so nothing put into it
// through the returned reference survives. A data type other than ApplyList gets the friend list.
std::vector<FriendData>& FriendSet::list() const {
    static std::vector<FriendData> none;
    none.clear();
    DataHandler* hub = DataHandler::Instance();
    if (!hub)
        return none;
    return dataType == static_cast<int>(DataType::ApplyList) ? hub->FriendApplyList() : hub->FriendList();
}

int FriendSet::Count() const { return static_cast<int>(list().size()); }

// The index counts in sorted order, so the sort must come before the lookup: with states 2, 0, 0
// in the hub, index 0 gives the second entry. An index that can't be wrapped gives an empty value;
// otherwise the caller gets a copy.
std::any FriendSet::GetData(int idx, bool loop) const {
    std::vector<FriendData>& friends = list();
    // Stable, so friends of the same state keep the hub's order.
    std::stable_sort(friends.begin(), friends.end(),
                     [](const FriendData& a, const FriendData& b) { return a.Index() < b.Index(); });
    std::optional<int> at = Wrap(idx, loop);
    if (!at)
        return {};
    return friends[static_cast<std::size_t>(*at)];
}

// The id is just the wrapped position, and 0 also stands for an index outside the list, so 0 alone
// doesn't prove there is an item.
int FriendSet::GetID(int idx, bool loop) const { return Wrap(idx, loop).value_or(0); }

std::string FriendSet::GetName(int, bool) const { return {}; }

// Friends are matched by role id, so an outdated copy still finds its entry. It doesn't sort, so
// the position is the one in the vector's present order.
int FriendSet::GetIndex(const std::any& val) const {
    const FriendData* wanted = std::any_cast<FriendData>(&val);
    if (!wanted)
        return -1;
    const std::vector<FriendData>& friends = list();
    for (std::size_t i = 0; i < friends.size(); ++i)
        if (friends[i].RoleID() == wanted->RoleID())
            return static_cast<int>(i);
    return -1;
}

void FriendSet::BindFields(ViewBinder& binder) { binder.Value("dataType", dataType); }

void FriendSet::Awake() {
    if (dataType == static_cast<int>(DataType::FriendList)) {
        subscriptions.Add(FriendManage::onRefresh.Subscribe([this] { onFriendList(); }));
        subscriptions.Add(DataHandler::onFriendListUpdated.Subscribe([this] { onFriendList(); }));
    } else if (dataType == static_cast<int>(DataType::ApplyList)) {
        subscriptions.Add(FriendApplication::onRefresh.Subscribe([this] { onApplyList(); }));
        subscriptions.Add(DataHandler::onFriendApplyListUpdated.Subscribe([this] { onApplyList(); }));
    }
}

void FriendSet::OnDestroy() { subscriptions.Clear(); }

// Listeners get a reference to the hub's list in its present order; the sort happens only when an
// item is read.
void FriendSet::onFriendList() { onFriendListReady.Raise(list()); }

void FriendSet::onApplyList() { onApplyListReady.Raise(list()); }
