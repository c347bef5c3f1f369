#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "base/GameType.h"
#include "server/RideRecords.h"

class GameController;
class GameRole;

// The computer riders of the course rides and the FTP test, built from their local templates: the
// coach from the ride's pilot, the ambient riders "AI10000", "AI10001", ... with random outfits,
// bikes and titles. The hooks add them to a ride; they default to the coach and ambient drivers
// (CourseCoach, CourseNPC), and a test may replace them.
struct CourseRiders {
    using Add = std::function<GameRole*(GameController& controller, const NPCData& data, int lane)>;

    static constexpr std::int32_t MALE_OUTFITS = 5; // equipment categories
    static constexpr std::int32_t FEMALE_OUTFITS = 11;
    static constexpr std::int32_t BIKES = 1;

    static Add coach;
    static Add computer;

    // The coach of a ride of that type with that pilot; none without the pilot's configuration.
    static std::optional<NPCData> Coach(GameType type, std::int64_t pilotID);
    // count ambient riders of a ride of that type; none without the configuration store.
    static std::vector<NPCData> Ambient(GameType type, int count);
};
