/*
 * Keeps the friend list, the pending applications, the red-dot flags and the last rider search in
 * step with the server, and passes moments and bullets through without caching them. Requests
 * change the cached lists only after an accepted reply, and the matching event is raised once the
 * list has changed. Replies can arrive after a list was replaced, so entries are looked up again
 * by role id instead of being held by pointer. The riding state is the exception: it is noted
 * before its request is sent.
 */
#include <algorithm>

#include "platform/log/Log.h"
#include "server/DataHandler.h"
#include "transport/Request.h"

namespace {

// Works for friends and for search results, since both offer RoleID. It returns an iterator, with
// end() meaning not found, so that callers can erase the entry; the iterator is of no use after
// the list has changed.
template<typename Entry> auto FindRole(std::vector<Entry>& list, std::int64_t roleId) {
    return std::find_if(list.begin(), list.end(), [roleId](const Entry& entry) { return entry.RoleID() == roleId; });
}

} // namespace

void DataHandler::GetFriendList(SuccessCallback callback, ErrorCallback onError) {
    fetchFriends(Request::urlGetFriendList, &DataHandler::friendList, onFriendListUpdated, std::move(callback),
                 std::move(onError));
}

void DataHandler::GetFriendApplyList(SuccessCallback callback, ErrorCallback onError) {
    fetchFriends(Request::urlFriendApplyList, &DataHandler::friendApplyList, onFriendApplyListUpdated,
                 std::move(callback), std::move(onError));
}

// Shared by the friend list and the application list, which differ in address, member and event.
// On success the order is merge, event, callback, so both kinds of listener see the merged list;
// on a refusal only the callback runs.
void DataHandler::fetchFriends(const char* path, FriendCache cache, Event<>& updated, SuccessCallback callback,
                               ErrorCallback onError) {
    Event<>* event = &updated; // a static event of this class
    send<std::vector<FriendData>>(
        get(path),
        [this, cache, event, callback](const HubReply<std::vector<FriendData>>& reply) {
            if (reply.success) {
                // An accepted reply without data counts as an empty list.
                MergeFriendList(this->*cache, reply.data.value_or(std::vector<FriendData>()));
                event->Raise();
            }
            if (callback)
                callback(reply.success);
        },
        std::move(onError));
}

// Judges the cached list only, so the answer is as old as the last fetch and is false for an empty
// list.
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

// Shared by the two red dots. A refused reply leaves the stored flag as it was and raises no
// event, so the dot on screen does not flicker off because of a failed request.
void DataHandler::fetchDot(const char* path, DotFlag flag, Event<>& updated, FlagCallback callback,
                           ErrorCallback onError) {
    Event<>* event = &updated; // a static event of this class
    send<bool>(
        get(path),
        [this, flag, event, callback](const HubReply<bool>& reply) {
            // A reply without a flag counts as false. The callback gets this value even on a
            // refusal, so its first argument has to be checked before the second is used.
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

// State 1 records the model being ridden and any other state clears it. This happens before
// sending and does not depend on the answer, so ReportRideLeft knows the model even if the server
// never confirmed it.
void DataHandler::UpdateFriendState(std::int32_t model, std::int32_t state, SuccessCallback callback) {
    if (state == 1)
        ridingModel = model;
    else
        ridingModel.reset();
    const nlohmann::ordered_json body = {{"model", model}, {"state", state}};
    send<bool>(postJson(Request::urlFriendState, body), reportTo(std::move(callback)), {});
}

// Closes a ride that was reported as begun. After a report of model 2 with state 1, this sends
// model 2 with state 0. That call clears ridingModel, so a second call sends nothing. The model is
// passed by value, so the clearing does not touch the number being sent.
void DataHandler::ReportRideLeft() {
    if (ridingModel)
        UpdateFriendState(*ridingModel, 0, {});
}

void DataHandler::OpFriendApply(std::int64_t friendId, std::int32_t operate, SuccessCallback callback) {
    // The id is sent as text here, whereas answering all applications sends the ids as numbers.
    const nlohmann::ordered_json body = {{"friendId", std::to_string(friendId)}, {"operate", operate}};
    send<bool>(postJson(Request::urlAgreeOrRefuseFriendApply, body),
               [this, friendId, operate, callback](const HubReply<bool>& reply) {
                   onApplyAnswered(friendId, operate, reply, callback);
               },
               {});
}

// Takes the answered application out of the pending list and, if it was agreed to, turns that same
// entry into a friend. This spares a new fetch of either list.
void DataHandler::onApplyAnswered(std::int64_t friendId, std::int32_t operate, const HubReply<bool>& reply,
                                  const SuccessCallback& callback) {
    if (!reply.success) {
        if (callback)
            callback(false);
        return;
    }
    auto found = FindRole(friendApplyList, friendId);
    std::optional<FriendData> application;
    if (found != friendApplyList.end()) {
        // Moved out before erase, which destroys the entry and makes the iterator useless.
        application = std::move(*found);
        friendApplyList.erase(found);
    }
    onFriendApplyListUpdated.Raise();
    // The application can be missing if the list was replaced while the request was out. Then
    // there is no entry to turn into a friend, and the friend list and its event are left alone.
    if (operate == Request::AGREE && application) {
        application->Agree();
        friendList.push_back(std::move(*application));
        onFriendListUpdated.Raise();
    }
}

void DataHandler::OpAllFriendApply(std::int32_t operate, SuccessCallback callback) {
    // Starting from an explicit array makes an empty list go out as [], where a default JSON value
    // would be null.
    nlohmann::ordered_json ids = nlohmann::ordered_json::array();
    for (const FriendData& application : friendApplyList)
        ids.push_back(application.RoleID());
    const nlohmann::ordered_json body = {{"friendIds", ids}, {"operate", operate}};
    send<bool>(
        postJson(Request::urlAgreeOrRefuseAllFriendApply, body),
        [this, operate, callback](const HubReply<bool>& reply) { onAllAppliesAnswered(operate, reply, callback); }, {});
}

// The counterpart of onApplyAnswered for the whole list: agreeing moves the entries over to the
// friends, and either answer empties the pending list.
void DataHandler::onAllAppliesAnswered(std::int32_t operate, const HubReply<bool>& reply,
                                       const SuccessCallback& callback) {
    if (!reply.success) {
        if (callback)
            callback(false);
        return;
    }
    if (operate == Request::AGREE) {
        // The entries are moved from, so friendApplyList holds hollow records until the clear
        // below. The friend event raised in between must therefore not lead a listener to read the
        // pending list.
        for (FriendData& application : friendApplyList) {
            application.Agree();
            friendList.push_back(std::move(application));
        }
        onFriendListUpdated.Raise();
    }
    friendApplyList.clear();
    onFriendApplyListUpdated.Raise();
}

// Removes the friend from the cached list once the server has agreed and hands the removed entry
// to the callback. The entry is null after a refusal, and also when the deletion was accepted but
// the friend was not in the list.
void DataHandler::DeleteFriend(std::int64_t userId, std::function<void(bool, const FriendData*)> callback) {
    send<bool>(postForm(Request::urlDeleteFriend, "friendId", std::to_string(userId)),
               [this, userId, callback](const HubReply<bool>& reply) {
                   std::optional<FriendData> removed;
                   if (reply.success) {
                       if (auto found = FindRole(friendList, userId); found != friendList.end()) {
                           // The entry is moved into a local so that the pointer given to the
                           // callback outlives the erase. It ends with this handler, so a caller
                           // has to copy what it keeps.
                           removed = std::move(*found);
                           friendList.erase(found);
                       }
                       // Raised before the callback runs and whether or not the friend was found
                       // here.
                       onFriendListUpdated.Raise();
                   }
                   if (callback)
                       callback(reply.success, removed ? &*removed : nullptr);
               },
               {});
}

void DataHandler::GetUserListByName(const std::string& userName,
                                    std::function<void(bool, const std::vector<::UserDataByName>&)> callback,
                                    ErrorCallback onError) {
    send<std::vector<::UserDataByName>>(
        postForm(Request::urlGetUserListByName, "name", userName),
        [this, callback](const HubReply<std::vector<::UserDataByName>>& reply) {
            // A failed search shows no riders rather than those of the search before.
            userDataByName.emplace();
            if (reply.success && reply.data) {
                // Riders should not be offered themselves, so the own role is left out. The id is
                // read when the reply comes, not when the search began.
                const std::int64_t own = roleId();
                for (const ::UserDataByName& user : *reply.data)
                    if (user.RoleID() != own)
                        userDataByName->push_back(user);
            }
            if (callback)
                callback(reply.success, *userDataByName);
        },
        std::move(onError));
}

void DataHandler::SendFriendApply(const ::UserDataByName& user,
                                  std::function<void(bool, const std::string&, std::int64_t)> callback) {
    // The search list may be replaced before the answer comes, so the rider is found again by id.
    const std::int64_t friendId = user.RoleID();
    send<bool>(postForm(Request::urlSendFriendApply, "friendId", std::to_string(friendId)),
               [this, friendId, callback](const HubReply<bool>& reply) {
                   if (reply.success && userDataByName) {
                       // Marks the rider as asked, which makes SendFriendApplyToAll pass over
                       // them. If a newer search no longer lists the rider, nothing is marked.
                       if (auto found = FindRole(*userDataByName, friendId); found != userDataByName->end())
                           found->sendFlag = true;
                   }
                   if (callback)
                       callback(reply.success, reply.message, reply.code);
               },
               {});
}

// Applies to the riders of the last search who have not been asked yet. With riders 11, 12 and 13,
// of whom 12 was already asked, the body is the bare array [11,13], and an accepted reply marks 11
// and 13.
void DataHandler::SendFriendApplyToAll(SuccessCallback callback) {
    nlohmann::ordered_json ids = nlohmann::ordered_json::array();
    // A second list of plain ids for the reply handler, so that exactly the riders asked get
    // marked, even if another search has filled the list by then.
    std::vector<std::int64_t> asked;
    if (userDataByName) {
        for (const ::UserDataByName& user : *userDataByName) {
            if (!user.SendFlag()) {
                ids.push_back(user.RoleID());
                asked.push_back(user.RoleID());
            }
        }
    }
    send<bool>(postJson(Request::urlSendFriendApplyToAll, ids),
               [this, asked, callback](const HubReply<bool>& reply) {
                   if (reply.success && userDataByName) {
                       for (std::int64_t friendId : asked)
                           if (auto found = FindRole(*userDataByName, friendId); found != userDataByName->end())
                               found->sendFlag = true;
                   }
                   if (callback)
                       callback(reply.success);
               },
               {});
}

// The moments are not stored here. The pointer leads into the reply and lasts for the call; it
// follows the data and not the success flag, so it may be set even when the first argument is
// false.
void DataHandler::GetFriendMomentList(std::function<void(bool, const std::vector<FriendMomentData>*)> callback,
                                      ErrorCallback onError) {
    send<std::vector<FriendMomentData>>(
        get(Request::urlFriendMomentList),
        [callback](const HubReply<std::vector<FriendMomentData>>& reply) {
            if (callback)
                callback(reply.success, reply.data ? &*reply.data : nullptr);
        },
        std::move(onError));
}

void DataHandler::LikeMoment(const FriendMomentData& moment,
                             std::function<void(bool, const std::string&, const FriendMomentData*)> callback) {
    // The id goes out twice, at the end of the address and in the form: moment 42 is sent to the
    // address ending in 42 with dynamicId set to 42.
    const std::string id = std::to_string(moment.id);
    send<FriendMomentData>(postForm(Request::urlLikeFriendMoment + id, "dynamicId", id),
                           [callback](const HubReply<FriendMomentData>& reply) {
                               if (callback)
                                   callback(reply.success, reply.message, reply.data ? &*reply.data : nullptr);
                           },
                           {});
}

void DataHandler::AddMoment(const std::string& content, SuccessCallback callback) {
    send<bool>(postForm(Request::urlAddFriendMoment, "content", content), reportTo(std::move(callback)), {});
}

// Fetches a friend's details and, on success, also marks the cached friend as read and raises the
// list event. The callback has no success flag, so null is its one sign that no details came.
void DataHandler::GetFriendDetails(std::int64_t friendId, std::function<void(const FriendDetailsData*)> callback,
                                   ErrorCallback onError) {
    send<FriendDetailsData>(
        postForm(Request::urlGetFriendDetails, "friendId", std::to_string(friendId)),
        [this, friendId, callback](const HubReply<FriendDetailsData>& reply) {
            // Copied because the reply is const and Calc has to change the record before the
            // caller sees it.
            std::optional<FriendDetailsData> details = reply.data;
            if (reply.success) {
                // Someone who is not in the friend list can be looked up too; then there is no
                // entry to mark, but the event is still raised.
                if (auto found = FindRole(friendList, friendId); found != friendList.end())
                    found->Read();
                onFriendListUpdated.Raise();
            }
            if (details)
                details->Calc();
            if (callback)
                callback(details ? &*details : nullptr);
        },
        std::move(onError));
}

// Gets the bullets of one course between two times. The count is logged for accepted replies only,
// with 0 standing for a reply without data. The list itself is not cached and its pointer lasts
// only for the callback.
void DataHandler::GetBullets(std::int64_t courseID, std::int32_t startTime, std::int32_t endTime,
                             std::function<void(bool, const std::vector<BulletData>*)> callback) {
    const nlohmann::ordered_json body = {{"coursesId", courseID}, {"start", startTime}, {"end", endTime}};
    send<std::vector<BulletData>>(
        postJson(Request::urlGetBullets, body),
        [courseID, startTime, endTime, callback](const HubReply<std::vector<BulletData>>& reply) {
            if (reply.success)
                Log::Info("获取课程弹幕，课程： {}，开始时间：{}，结束时间：{}，弹幕数量：{}", courseID, startTime,
                          endTime, reply.data ? reply.data->size() : 0);
            if (callback)
                callback(reply.success, reply.data ? &*reply.data : nullptr);
        },
        {});
}

// Posts one bullet and hands the envelope's success, code and message to the callback unchanged.
// The logged length counts bytes and not characters, so in UTF-8 a common Chinese character counts
// as three.
void DataHandler::AddBullet(const std::string& comment, std::int64_t courseID, std::int32_t timing,
                            std::function<void(bool, std::int64_t, const std::string&)> callback) {
    // The rider's words stay out of the log; their length is enough to follow a failure.
    Log::Info("添加课程弹幕，课程： {}，添加时间：{}，弹幕长度：{}", courseID, timing, comment.size());
    const nlohmann::ordered_json body = {{"content", comment}, {"coursesId", courseID}, {"second", timing}};
    send<bool>(postJson(Request::urlAddBullet, body),
               [callback](const HubReply<bool>& reply) {
                   if (callback)
                       callback(reply.success, reply.code, reply.message);
               },
               {});
}
