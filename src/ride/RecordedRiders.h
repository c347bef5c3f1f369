#pragma once

#include <cstddef>
#include <vector>

#include "platform/log/Log.h"
#include "ride/GameController.h"
#include "server/RideRecords.h"

// Adds the recorded riders of the data hub's list to a ride, each with its replay driver T,
// leaving out (with one log line each) the records a replay cannot follow.
class RecordedRiders {
public:
    // A record without samples stands at its start place through the ride, as intended; it is
    // still added so that the rider sees who rode the route.
    static constexpr bool SAMPLELESS_RIDER_STANDS = true;

    // Why a record cannot be replayed; none when it can.
    static const char* Refusal(const NPCData& record);

    // Adds the list's riders on lanes firstLane, firstLane + 1, ...; the number added.
    template<typename T> static int Add(GameController& controller, const std::vector<NPCData>* list, int firstLane);
};

template<typename T>
int RecordedRiders::Add(GameController& controller, const std::vector<NPCData>* list, int firstLane) {
    if (!list || list->empty()) {
        Log::Info("RecordedRiders: no recorded riders for this route");
        return 0;
    }
    int lane = firstLane;
    int added = 0;
    for (std::size_t i = 0; i < list->size(); ++i) {
        const NPCData& record = (*list)[i];
        // The position in the list names the record: its texts are the server's.
        if (const char* why = Refusal(record)) {
            Log::Warn("RecordedRiders: recorded rider {} of {} left out: {}", i + 1, list->size(), why);
            continue;
        }
        if (record.datas.empty())
            Log::Info("RecordedRiders: recorded rider {} of {} has no samples and stands at its start", i + 1,
                      list->size());
        if (controller.AddNPC<T>(&record, lane++))
            ++added;
    }
    return added;
}
