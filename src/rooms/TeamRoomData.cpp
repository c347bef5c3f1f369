/*
 * Keeps one team-room entry current from room messages and fetched copies, and shortens names for
 * display. Each message operation compares room ids first and leaves the entry untouched on a
 * mismatch. The state is kept as a plain number, which RoomStatus translates at each read.
 */
#include "rooms/TeamRoomData.h"

#include <string_view>

#include "platform/ui/Utf8.h"

std::string EllipsisAfter(const std::string& text, std::size_t shown) {
    std::size_t bytes = 0;
    std::size_t units = 0;
    std::size_t cut = std::string::npos;
    while (bytes < text.size()) {
        const Utf8::Sequence next = Utf8::Next(std::string_view(text).substr(bytes));
        // Characters beyond the basic plane take two UTF-16 units.
        units += next.point > 0xFFFF ? 2 : 1;
        // Only the first character past the limit sets the cut. With a limit of 6, "Catherine"
        // becomes "Cather...", while five letters and an emoji count 7 units, so the cut falls
        // before the emoji and never splits it.
        if (units > shown && cut == std::string::npos)
            cut = bytes;
        bytes += next.length;
    }
    if (cut == std::string::npos)
        return Utf8::Sanitize(text);
    return Utf8::Sanitize(std::string_view(text).substr(0, cut)) + "...";
}

std::string TeamRoomData::OwnerNameEllipsis() const { return EllipsisAfter(ownerName, 6); }

GameStatus TeamRoomData::RoomStatus() const {
    switch (roomState) {
    case -1: return GameStatus::Finish;
    case 0: return GameStatus::Matching;
    case 1:
    case 2: return GameStatus::NoReady;
    case 3: return GameStatus::Playing;
    default: return GameStatus::None;
    }
}

void TeamRoomData::OnRoomStart(const Messages::M0403_RoomStartResp& message) {
    if (message.roomid() != roomId)
        return;
    roomState = 3;
    roleMatchTime = 0;
    gameTime = 0;
}

void TeamRoomData::OnRoomOK(const Messages::M0407_RoomOkResp& message) {
    if (message.roomid() != roomId)
        return;
    roomState = 2;
    roleMatchTime = 0;
    gameTime = 0;
    // Each pass overwrites both fields, so the last member's wind stays; an empty list keeps the
    // earlier values.
    for (const auto& member : message.role()) {
        wdirection = static_cast<float>(member.wdirection());
        wlevel = member.wlevel();
    }
}

void TeamRoomData::OnRoleAddress(const Messages::M0409_RoleAddressResp& message) {
    if (message.roomid() != roomId)
        return;
    roomState = message.roomstate();
    gameTime = message.gametime();
    // Cleared first, so that a message without members leaves no wind from before, unlike in
    // OnRoomOK.
    wdirection = 0;
    wlevel = 0;
    for (const auto& member : message.role()) {
        wdirection = static_cast<float>(member.wdirection());
        wlevel = member.wlevel();
    }
}

void TeamRoomData::OnRoomInfo(const Messages::M0419_RoomInfoResp& message) {
    if (message.roomid() != roomId)
        return;
    gameTime = message.gametime();
    roleMatchTime = message.rolematchtime();
    startPoint = message.startpoint();
    direction = message.direction();
    roleCount = message.rolecount();
    roomState = message.roomstate();
    gameId = message.mapid();
    wdirection = static_cast<float>(message.wdirection());
    // The owner's wind direction replaces the room's own, set just above. Without an owner in the
    // list, the wind level and the owner's id and name keep their earlier values.
    for (const auto& member : message.rolevos()) {
        if (member.isowner() != 1)
            continue;
        ownerId = member.roleid();
        ownerName = member.rolename();
        wdirection = static_cast<float>(member.wdirection());
        wlevel = member.wlevel();
    }
}

void TeamRoomData::UpdateRoomInfo(const TeamRoomData& other) {
    // The id is set aside because the assignment overwrites every field; the entry keeps its own
    // id whatever the other one carries.
    std::string keep = std::move(roomId);
    *this = other;
    roomId = std::move(keep);
}
