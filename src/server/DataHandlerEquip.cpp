/*
 * Loads and saves the rider's equipment, gathers the equipment ids needed for a race, and fetches
 * statistics and the access data for two media SDKs. Equipment lives in one cached record: a fetch
 * replaces it, an accepted save patches it, and listeners are told after the record has changed.
 * The SDK data is handed to the caller and not cached here.
 */
#include <algorithm>

#include "base/Message.h"
#include "base/MessageManager.h"
#include "platform/log/Log.h"
#include "server/DataHandler.h"
#include "transport/Request.h"

namespace {

// Without a message manager nothing is sent. Both callers run this after the cached record has
// been updated, so a listener that reads it finds the new state.
void AnnounceEquipmentChange() {
    if (MessageManager* messages = MessageManager::Instance())
        messages->SendMessage(Message::EQUIPMENT_CHANGE);
}

} // namespace

void DataHandler::GetEquip(SuccessCallback callback, ErrorCallback onError) {
    // The cache takes whatever record the reply carried, also with a failed envelope; a reply
    // that could not be read leaves it alone.
    fetchInto(
        &DataHandler::equipData, get(rolePath(Request::urlEquip)), Keep::Decoded,
        [this, callback](const HubReply<EquipData>& reply) {
            if (reply.isDecoded && equipData)
                equipData->LoadCache();
            if (callback)
                callback(reply.success);
            // Follows the cache rule, not the envelope: the record may have changed even when the
            // callback was told false. The caller hears before the listeners do.
            if (reply.isDecoded)
                AnnounceEquipmentChange();
        },
        std::move(onError));
}

void DataHandler::SaveEquip(const std::string& equipments, const std::string& gender, MessageCallback callback,
                            ErrorCallback onError) {
    saveEquipments(equipments, gender, false, std::move(callback), std::move(onError));
}

void DataHandler::SaveGender(const std::string& equipments, const std::string& gender, MessageCallback callback,
                             ErrorCallback onError) {
    saveEquipments(equipments, gender, true, std::move(callback), std::move(onError));
}

// SaveEquip and SaveGender send the same request; they differ only in whether an accepted save is
// announced to listeners.
void DataHandler::saveEquipments(const std::string& equipments, const std::string& gender, bool isAnnounced,
                                 MessageCallback callback, ErrorCallback onError) {
    const nlohmann::ordered_json body = {{"equipments", equipments}, {"roleId", roleId()}, {"sex", gender}};
    send<nlohmann::json>(
        postJson(Request::urlEquipSave, body),
        [this, equipments, gender, isAnnounced, callback](const HubReply<nlohmann::json>& reply) {
            // The cached record is patched from the values that were sent, since the reply is not
            // read for them. If no record has been fetched yet, there is nothing to patch and the
            // next fetch brings the saved state.
            if (reply.success && equipData)
                equipData->UpdateEquipments(equipments, gender);
            if (callback)
                callback(reply.success, reply.message);
            if (reply.success && isAnnounced)
                AnnounceEquipmentChange();
        },
        std::move(onError));
}

// Lists the cloth and bike ids in play without repeats, own ones first. With own ids 101 and 201
// and one rider using 101 and 305, the result is "101", "201", "305".
std::vector<std::string> DataHandler::AllPlayerEquips(GameType gameType) const {
    std::vector<std::int64_t> ids = {ClothID(), BikeID()};
    // Grade races take the others from the fetched route riders, room races from the room's roles.
    // In other modes the list holds the own two ids at most.
    if (gameType == GameType::Grade && npcList) {
        for (const NPCData& rider : *npcList) {
            ids.push_back(rider.ClothId());
            ids.push_back(rider.BikeId());
        }
    } else if (IsRoomRace(gameType)) {
        for (const Messages::SimpleRoomRoleInfo& role : championData.Roles()) {
            ids.push_back(role.clothid());
            ids.push_back(role.bikeid());
        }
    }
    std::vector<std::string> unique;
    for (std::int64_t id : ids) {
        std::string text = std::to_string(id);
        // A search through the list, rather than a sorted set, keeps the order of first
        // appearance.
        if (std::find(unique.begin(), unique.end(), text) == unique.end())
            unique.push_back(std::move(text));
    }
    return unique;
}

// Also the first step of the refresh after a ride upload. A refused reply does not replace the
// cached statistics.
void DataHandler::GetStatistic(SuccessCallback callback, ErrorCallback onError) {
    fetchInto(&DataHandler::userStatistics, get(rolePath(Request::urlGitYunDong)), Keep::Success,
              reportTo(std::move(callback)), std::move(onError));
}

// The callback gets a record only with an accepted reply, and null otherwise, even if the refused
// reply carried data. The pointer leads into the reply, so a caller must copy what it wants to
// keep.
void DataHandler::GetALiRTCSDKToken(const std::string& channel, const std::string& userName,
                                    std::function<void(bool, const AliRTCAuthData*)> callback) {
    Log::Info("rtcsdk GetToken channel = {}, userName = {}", channel, userName);
    const nlohmann::ordered_json body = {{"channelId", channel}, {"userName", userName}};
    send<AliRTCAuthData>(postJson(Request::urlGetALiRTCSDKToken, body),
                         [callback](const HubReply<AliRTCAuthData>& reply) {
                             Log::Info("rtcsdk GetToken {}", reply.success ? "success" : "failed");
                             if (callback)
                                 callback(reply.success, reply.success && reply.data ? &*reply.data : nullptr);
                         },
                         {});
}

// Follows the same rule as the request above: null unless the reply was accepted, and a pointer
// that lasts only for the call.
void DataHandler::GetALiNuiSDKToken(std::function<void(bool, const AliNuiAuthData*)> callback) {
    Log::Info("nuisdk GetToken");
    send<AliNuiAuthData>(get(Request::urlGetALiNuiSDKToken),
                         [callback](const HubReply<AliNuiAuthData>& reply) {
                             Log::Info("nuisdk GetToken {}", reply.success ? "success" : "failed");
                             if (callback)
                                 callback(reply.success, reply.success && reply.data ? &*reply.data : nullptr);
                         },
                         {});
}
