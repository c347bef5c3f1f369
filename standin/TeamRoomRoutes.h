#pragma once

#include <filesystem>

#include "standin/Outcome.h"

namespace standin {

class RoomService;
class StandinServer;

// The team rooms and the room check of the game API, over the room service's table: create,
// join, change sides, start and cancel a team room ("/gameFour/..."), the friends' open team
// rooms ("/gameFour/friendEventRoom", friends from the data routes' lists, in either direction),
// the room the caller is still in ("/game/ifGameStart") and leaving it ("/game/exitGameForAsk").
// Every change is pushed to the room's members over UDP: "0419" snapshots, "0407" at the start
// and "0418" when the room is cancelled. At the end of its matching window (RoomTable::MatchWindow)
// a room starts by itself when both teams have riders, and closes otherwise. Replaces the data routes' answers for
// these paths, so it is registered after them; the room service must outlive the server's handler threads.
class TeamRoomRoutes {
public:
    static Outcome<Done> Register(StandinServer& server, const std::filesystem::path& folder, RoomService& rooms);
};

} // namespace standin
