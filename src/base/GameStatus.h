#pragma once

// The phase of a live room. Values are fixed by the server.
enum class GameStatus {
    Lost = -1,
    None = 0,
    Matching = 1,
    NoReady = 2,
    Ready = 3,
    Playing = 4,
    Played = 5,
    Finish = 6,
    End = 6,
};

// The side of a member in a team race.
enum class Team { None = 0, Red = 1, Blue = 2 };
