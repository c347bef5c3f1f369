#include <algorithm>

#include "server/DataHandler.h"
#include "transport/Request.h"

void DataHandler::GetFriendList(SuccessCallback callback, ErrorCallback onError) {
    fetchFriends(Request::urlGetFriendList, &DataHandler::friendList, onFriendListUpdated, std::move(callback),
                 std::move(onError));
}

void DataHandler::GetFriendApplyList(SuccessCallback callback, ErrorCallback onError) {
    fetchFriends(Request::urlFriendApplyList, &DataHandler::friendApplyList, onFriendApplyListUpdated,
                 std::move(callback), std::move(onError));
}

void DataHandler::fetchFriends(const char* path, FriendCache cache, Event<>& updated, SuccessCallback callback,
                               ErrorCallback onError) {
    Event<>* event = &updated; // a static event of this class
    send<std::vector<FriendData>>(
        get(path),
        [this, cache, event, callback](const HubReply<std::vector<FriendData>>& reply) {
            if (reply.success) {
                mergeFriends(this->*cache, reply.data.value_or(std::vector<FriendData>()));
                event->Raise();
            }
            if (callback)
                callback(reply.success);
        },
        std::move(onError));
}

void DataHandler::mergeFriends(std::vector<FriendData>& cache, const std::vector<FriendData>& rows) {
    // The cached list keeps its identity and its survivors their order; new rows follow.
    std::erase_if(cache, [&rows](const FriendData& entry) {
        return std::none_of(rows.begin(), rows.end(),
                            [&entry](const FriendData& row) { return row.RoleID() == entry.RoleID(); });
    });
    for (const FriendData& row : rows) {
        auto found = std::find_if(cache.begin(), cache.end(),
                                  [&row](const FriendData& entry) { return entry.RoleID() == row.RoleID(); });
        if (found != cache.end())
            found->UpdateInfo(row);
        else
            cache.push_back(row);
    }
}

bool DataHandler::NewFriend() const {
    return std::any_of(friendList.begin(), friendList.end(), [](const FriendData& entry) { return entry.NewFriend(); });
}

void DataHandler::GetFriendMonent(FlagCallback callback, ErrorCallback onError) {
    fetchDot(Request::urlGetFriendRed, &DataHandler::friendMonent, onFriendDotUpdated, std::move(callback),
             std::move(onError));
}

void DataHandler::GetMyMoment(FlagCallback callback, ErrorCallback onError) {
    fetchDot(Request::urlGetMyFriendRed, &DataHandler::myMoment, onMyDotUpdated, std::move(callback),
             std::move(onError));
}

void DataHandler::fetchDot(const char* path, DotFlag flag, Event<>& updated, FlagCallback callback,
                           ErrorCallback onError) {
    Event<>* event = &updated; // a static event of this class
    send<bool>(
        get(path),
        [this, flag, event, callback](const HubReply<bool>& reply) {
            const bool value = reply.data.value_or(false);
            if (reply.success) {
                this->*flag = value;
                event->Raise();
            }
            if (callback)
                callback(reply.success, value);
        },
        std::move(onError));
}
