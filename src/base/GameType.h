#pragma once

#include <cstdint>
#include <string>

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

// Every kind but Unknown is ridden.
inline bool IsRide(GameType type) {
    return type >= GameType::FTP && type <= GameType::TeamPK && type != GameType::Unknown;
}

// The enumerator's name ("Course"); a value outside the enum as its number.
inline std::string ToString(GameType type) {
    switch (type) {
    case GameType::FTP: return "FTP";
    case GameType::Unknown: return "Unknown";
    case GameType::Course: return "Course";
    case GameType::Training: return "Training";
    case GameType::Grade: return "Grade";
    case GameType::DiyCourse: return "DiyCourse";
    case GameType::Champion: return "Champion";
    case GameType::FriendPK: return "FriendPK";
    case GameType::TeamPK: return "TeamPK";
    }
    return std::to_string(static_cast<std::int32_t>(type));
}
