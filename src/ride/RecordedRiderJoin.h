#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "base/GameType.h"
#include "platform/log/Log.h"
#include "ride/GameController.h"
#include "ride/GameRole.h"
#include "ride/RecordedRiders.h"
#include "server/DataHandler.h"

// The recorded riders of one ride, kept by its mode: the route's list is fetched through the data
// hub when the mode loads, and the riders join with their replay driver T once both the list has
// answered and the user rides, whichever comes last. A list that answers after the start puts
// each rider where its record has it by then.
class RecordedRiderJoin {
public:
    // answered hears whether the list came, at once (false) without a hub; the mode passes a
    // Guarded callback, so a late answer does nothing once the ride is gone.
    void Fetch(GameType type, std::int64_t gameID, std::function<void(bool success)> answered);
    void Answered(bool success);
    // Adds the riders on lanes firstLane, firstLane + 1, ... when due (once).
    template<typename T> void Join(GameController& controller, int firstLane);

    bool IsJoined() const { return isJoined; }
    int Count() const { return count; } // riders added

private:
    bool isFetched = false;
    bool isJoined = false;
    int count = 0;
};

template<typename T> void RecordedRiderJoin::Join(GameController& controller, int firstLane) {
    GameRole* user = controller.User();
    if (!isFetched || isJoined || !user)
        return;
    isJoined = true;
    DataHandler* hub = DataHandler::Instance();
    const std::size_t before = controller.Roles().size();
    count = RecordedRiders::Add<T>(controller, hub ? hub->NPC() : nullptr, firstLane);
    const float now = controller.GameTime();
    if (!(now > 0) || count == 0)
        return;
    Log::Info("RecordedRiderJoin: the recorded riders join {} s after the start", now);
    const auto& roles = controller.Roles();
    for (std::size_t i = before; i < roles.size(); ++i)
        if (T* driver = roles[i] ? roles[i]->gameObject().template GetComponent<T>() : nullptr)
            driver->CatchUp(now, user->costTime);
}
