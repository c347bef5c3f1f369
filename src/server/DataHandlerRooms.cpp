#include <algorithm>

#include "base/HomeTask.h"
#include "platform/log/Log.h"
#include "rooms/RoomStateFeed.h"
#include "rooms/UDPClient.h"
#include "server/DataHandler.h"
#include "transport/Request.h"

void DataHandler::subscribeRoomMessages() {
    // The hub hears room messages before any screen or ride mode; the room-state handlers of the
    // live-room group join this list in the message order of the room client.
    subscriptions.Add(UDPClient::onSocketOpen.Subscribe([this] { onSocketOpen(); }));
    subscriptions.Add(UDPClient::onSocketClose.Subscribe([this] { onSocketClose(); }));
    FollowRoomState(
        subscriptions, [this] { return &championData; }, [] { return roleId(); });
    subscriptions.Add(onGameExit.Subscribe(
        [this](bool success, const std::string& message) { championData.OnGameExit(success, message); }));
    subscriptions.Add(
        UDPClient::onRefusePk.Subscribe([this](const Messages::M0412_RefusePkResp& message) { onRefusePk(message); }));
}

void DataHandler::onSocketOpen() { udpReady = 1; }

void DataHandler::onSocketClose() { udpReady = 0; }

void DataHandler::onRefusePk(const Messages::M0412_RefusePkResp& message) {
    auto found = std::find_if(friendList.begin(), friendList.end(),
                              [&message](const FriendData& entry) { return entry.RoleID() == message.pkroleid(); });
    if (found != friendList.end())
        found->OnRefusePK();
}

void DataHandler::GetGameRoom(SuccessCallback action, ErrorCallback onError) {
    const nlohmann::ordered_json body = {{"roleId", roleId()}};
    send<::ChampionData>(
        postJson(Request::urlIsGameing, body),
        [this, action](const HubReply<::ChampionData>& reply) {
            if (reply.success && reply.data && !reply.data->roomId.empty()) {
                championData.Return(reply.data->roomId, reply.data->gameType);
                if (HomeTask* tasks = HomeTask::Instance())
                    tasks->AddTask(HomeTask::Task::Game);
                else
                    Log::Warn("DataHandler: an unfinished room {} but no home task list", reply.data->roomId);
            }
            if (action)
                action(reply.success);
        },
        std::move(onError));
}
