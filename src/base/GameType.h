#pragma once

#include <cstdint>

// The kind of a ride: -1 to 4 are solo rides, 5 to 7 room races. It keys configuration
// look-ups, ride uploads and the music.
enum class GameType : std::int32_t {
    FTP = -1,
    Unknown = 0,
    Course = 1,
    Training = 2,
    Grade = 3,
    DiyCourse = 4,
    Champion = 5,
    FriendPK = 6,
    TeamPK = 7,
};

inline bool IsRoomRace(GameType type) {
    return type == GameType::Champion || type == GameType::FriendPK || type == GameType::TeamPK;
}
