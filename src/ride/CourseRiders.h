#pragma once

#include <functional>

#include "server/RideRecords.h"

class GameController;
class GameRole;

// How a course ride adds its coach and its computer riders: the computer-rider drivers fill these
// in when they are linked (typically `controller.AddCoach<CourseCoach>(&data, lane)`). Left empty,
// a course rides without them and the mode's coach steps are never announced.
struct CourseRiders {
    using Add = std::function<GameRole*(GameController& controller, const NPCData& data, int lane)>;

    static inline Add coach;
    static inline Add computer;
};
