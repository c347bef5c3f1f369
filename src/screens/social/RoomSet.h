#pragma once

#include <any>
#include <string>

#include "rooms/TeamRoomData.h"
#include "ui/DataSet.h"

// The room list's source: a slot to create a room first, then the friends' team rooms as the
// data hub last listed them. It keeps no copy; every read goes to the hub.
class RoomSet final : public DataSet<TeamRoomData> {
public:
    std::any GetData(int idx, bool loop) const override;
    int GetID(int idx, bool loop) const override;
    std::string GetName(int idx, bool loop) const override;
    // 1 + the place of the listed room with the same id; 0 when it is not listed or not a room.
    int GetIndex(const std::any& val) const override;
    // The listed rooms and the create slot; 0 while the hub has listed nothing.
    int Count() const override;
};
