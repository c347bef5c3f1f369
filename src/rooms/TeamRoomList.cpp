/*
 * Looks up team rooms by id and brings the list in line with a freshly fetched one. Find and
 * FindOrAppend hand out places inside the list itself, so use them before the list changes again.
 */
#include "rooms/TeamRoomList.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

TeamRoomData* TeamRoomList::Find(const std::string& roomId) {
    auto found =
        std::find_if(rooms.begin(), rooms.end(), [&roomId](const TeamRoomData& room) { return room.roomId == roomId; });
    return found == rooms.end() ? nullptr : &*found;
}

TeamRoomData& TeamRoomList::FindOrAppend(const std::string& roomId) {
    if (TeamRoomData* listed = Find(roomId))
        return *listed;
    return rooms.emplace_back(roomId);
}

bool TeamRoomList::RemoveAll(const std::string& roomId) {
    return std::erase_if(rooms, [&roomId](const TeamRoomData& room) { return room.roomId == roomId; }) > 0;
}

void TeamRoomList::Merge(const std::vector<TeamRoomData>& fetched) {
    std::unordered_set<std::string> fetchedIds;
    fetchedIds.reserve(fetched.size());
    for (const TeamRoomData& room : fetched)
        fetchedIds.insert(room.roomId);
    // Removal comes first because the positions recorded below must not shift; after this the list
    // only grows at its end. An empty fetch clears it.
    std::erase_if(rooms, [&fetchedIds](const TeamRoomData& room) { return !fetchedIds.contains(room.roomId); });

    std::unordered_map<std::string, std::size_t> places;
    places.reserve(rooms.size());
    for (std::size_t place = 0; place < rooms.size(); ++place)
        places.emplace(rooms[place].roomId, place); // the first of equal ids, as Find picks it
    // With A, B, C listed and C, D, A fetched, B is gone, A and C are updated in place and D is
    // appended: A, C, D.
    for (const TeamRoomData& room : fetched) {
        if (auto listed = places.find(room.roomId); listed != places.end()) {
            rooms[listed->second].UpdateRoomInfo(room);
            continue;
        }
        // Taken before the append, size() is the new room's index. An id repeated in the fetch
        // then updates this entry instead of adding a second.
        places.emplace(room.roomId, rooms.size());
        rooms.push_back(room);
    }
}
