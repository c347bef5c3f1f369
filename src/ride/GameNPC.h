#pragma once

#include "platform/core/Component.h"
#include "platform/core/ExecutionOrder.h"
#include "platform/core/Ref.h"
#include "server/RideRecords.h"

class GameRole;

// The driver of a computer or recorded rider: a component on the rider's own object, added by
// the ride controller (AddCoach, AddNPC), which keeps the rider's record and feeds the rider's
// speed, distance, lane and finish through the rider's own update operations.
class GameNPC : public Component {
public:
    // Keeps rider and record and sets the rider up from the record on that lane.
    virtual void SetInstance(GameRole& rider, const NPCData& record, int lane);

    GameRole* Role() const { return role.Get(); }
    const NPCData& Data() const { return data; }

    double distance = 0; // metres, the driver's own
    float speed = 0;     // m/s
    int dir = 0;

    int ExecutionOrder() const override { return ExecutionOrder::RIDER_DRIVER; }

protected:
    Ref<GameRole> role;
    NPCData data;
};
