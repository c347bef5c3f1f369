#pragma once

#include "standin/Outcome.h"

namespace standin {

class RoomService;
class StandinServer;

// The HTTP side of the room service's champion matching: a rider who gives up the matching
// ("/game/exitGameForAsk") is taken out of the champion room still gathering, so that a room
// is never completed with a rider who left. The exit's own answer stays that of the route it wraps.
class ChampionRoutes {
public:
    // Wraps the exit route served so far; register it after the other families.
    static Outcome<Done> Register(StandinServer& server, RoomService& rooms);
};

} // namespace standin
