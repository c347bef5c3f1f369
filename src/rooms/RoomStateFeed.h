#pragma once

#include <cstdint>
#include <functional>

#include "platform/core/Event.h"

class ChampionData;

// Applies every room message the room client raises to the room state, in the client's message
// order. The record is reached through `room` on each message (the owner may replace it; null:
// no record) and the account's role id through `ownRoleId`.
void FollowRoomState(SubscriptionSet& into, std::function<ChampionData*()> room,
                     std::function<std::int64_t()> ownRoleId);
