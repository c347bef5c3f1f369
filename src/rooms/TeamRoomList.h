#pragma once

#include <string>
#include <vector>

#include "rooms/TeamRoomData.h"

// The friends' team rooms as the data hub lists them: entries keep their place when updated and
// new rooms are appended. Owned by the data hub; main thread only.
class TeamRoomList {
public:
    const std::vector<TeamRoomData>& Rooms() const { return rooms; }
    // The entry of that room id; null when none.
    TeamRoomData* Find(const std::string& roomId);
    // The entry of that room id, appended as a new record when there is none.
    TeamRoomData& FindOrAppend(const std::string& roomId);
    // Removes every entry of that room id; true when there was one.
    bool RemoveAll(const std::string& roomId);
    // Takes a fetched list: entries missing from it go, listed ones are updated in place, the
    // others are appended in its order.
    void Merge(const std::vector<TeamRoomData>& fetched);
    void Clear() { rooms.clear(); }

private:
    std::vector<TeamRoomData> rooms;
};
