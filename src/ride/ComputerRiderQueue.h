#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Timers.h"
#include "server/RideRecords.h"

// Lets the ambient computer riders of a course ride or the FTP test in one by one through the
// CourseRiders hook: the first once the user has ridden more than AFTER metres, then one every
// EVERY seconds of engine time, on lanes firstLane, firstLane + 1, ... The mode adds it to its own
// object; it goes with the ride scene.
class ComputerRiderQueue final : public Component {
public:
    static constexpr double AFTER = 20; // metres the user rides before they come
    static constexpr float EVERY = 5;   // seconds between two of them

    void Fill(std::vector<NPCData> riders, int firstLane);
    std::size_t Waiting() const { return waiting.size(); }

protected:
    void Update() override;
    void OnDestroy() override;

private:
    std::vector<NPCData> waiting;
    int nextLane = 0;
    bool isDue = true;
    TimerId dueTimer;
};
