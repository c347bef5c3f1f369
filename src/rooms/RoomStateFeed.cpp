/*
 * Connects the room client's message events to the operations of the room state, with one
 * subscription per message type collected in the caller's set. When a message arrives, its handler
 * asks the accessor for the current record and passes the message on, or drops it when there is no
 * record.
 */
#include "rooms/RoomStateFeed.h"

#include <memory>
#include <utility>

#include "rooms/ChampionData.h"
#include "rooms/UDPClient.h"

namespace {

// Message is deduced from both the event and the operation, so pairing an event with the operation
// of another message type does not compile.
template<typename Message>
void Apply(SubscriptionSet& into, Event<const Message&>& event,
           std::shared_ptr<const std::function<ChampionData*()>> room,
           void (ChampionData::*operation)(const Message&)) {
    into.Add(event.Subscribe([room = std::move(room), operation](const Message& message) {
        if (ChampionData* state = (*room)())
            (state->*operation)(message);
    }));
}

} // namespace

void FollowRoomState(SubscriptionSet& into, std::function<ChampionData*()> room,
                     std::function<std::int64_t()> ownRoleId) {
    // The handlers share this one accessor instead of each holding a copy; it is const, so none of
    // them can replace it.
    auto reach = std::make_shared<const std::function<ChampionData*()>>(std::move(room));
    // The data hub's order: listeners of one message run in subscription order.
    Apply(into, UDPClient::onRoomCadence, reach, &ChampionData::OnRoomCadence);
    Apply(into, UDPClient::onRoomEnter, reach, &ChampionData::OnEnterRoom);
    Apply(into, UDPClient::onRoomStart, reach, &ChampionData::OnRoomStart);
    Apply(into, UDPClient::onRoomOver, reach, &ChampionData::OnRoomOver);
    Apply(into, UDPClient::onRoomOK, reach, &ChampionData::OnRoomOK);
    Apply(into, UDPClient::onRoleReady, reach, &ChampionData::OnRoleReady);
    Apply(into, UDPClient::onRoleAddress, reach, &ChampionData::OnRoleAddress);
    Apply(into, UDPClient::onPkOver, reach, &ChampionData::OnPkOver);
    Apply(into, UDPClient::onRoleOver, reach, &ChampionData::OnRoleOver);
    Apply(into, UDPClient::onPk, reach, &ChampionData::OnPk);
    Apply(into, UDPClient::onAcceptPkTimeout, reach, &ChampionData::OnAcceptPkTimeout);
    Apply(into, UDPClient::onRefusePk, reach, &ChampionData::OnRefusePK);
    Apply(into, UDPClient::onCancelPk, reach, &ChampionData::OnCancelPk);
    Apply(into, UDPClient::onRoomCancel, reach, &ChampionData::OnRoomCancel);
    // OnRoomInfo takes a second argument and so does not fit Apply. The role id is read anew for
    // each message, and an empty function gives -1.
    into.Add(UDPClient::onRoomInfo.Subscribe(
        [reach, ownRoleId = std::move(ownRoleId)](const Messages::M0419_RoomInfoResp& message) {
            if (ChampionData* state = (*reach)())
                state->OnRoomInfo(message, ownRoleId ? ownRoleId() : -1);
        }));
}
