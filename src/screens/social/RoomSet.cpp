/*
 * Serves the hub's rooms to the list, shifted by one so that index 0 is the create slot. Through
 * listed() a hub that has no list yet counts 0, while a fetched but empty list counts 1.
 */
#include "screens/social/RoomSet.h"

#include <vector>

#include "server/DataHandler.h"

namespace {

const std::vector<TeamRoomData>* listed() {
    DataHandler* hub = DataHandler::Instance();
    return hub && hub->RoomListTicks() != 0 ? &hub->RoomList() : nullptr;
}

} // namespace

int RoomSet::Count() const {
    const std::vector<TeamRoomData>* rooms = listed();
    return rooms ? static_cast<int>(rooms->size()) + 1 : 0;
}

std::any RoomSet::GetData(int idx, bool loop) const {
    const std::vector<TeamRoomData>* rooms = listed();
    const int count = Count();
    if (!rooms || count == 0)
        return {};
    // With three rooms Count is 4: a looping index of -1 leaves the remainder -1, becomes 3 and
    // reads the last room, at 2.
    if (loop) {
        idx %= count;
        if (idx < 0)
            idx += count;
    }
    const int at = idx - 1; // the create slot comes first
    if (at < 0 || at > count - 2)
        return {};
    return (*rooms)[static_cast<std::size_t>(at)];
}

int RoomSet::GetID(int idx, bool loop) const { return Wrap(idx, loop).value_or(0); }

std::string RoomSet::GetName(int, bool) const { return {}; }

int RoomSet::GetIndex(const std::any& val) const {
    const TeamRoomData* room = std::any_cast<TeamRoomData>(&val);
    const std::vector<TeamRoomData>* rooms = listed();
    if (!room || !rooms)
        return 0;
    for (std::size_t i = 0; i < rooms->size(); ++i)
        if ((*rooms)[i].RoomID() == room->RoomID())
            return static_cast<int>(i) + 1;
    // This is also the create slot's index.
    return 0;
}
