#include "ride/RecordedRiderJoin.h"

#include "server/DataHandler.h"

void RecordedRiderJoin::Fetch(GameType type, std::int64_t gameID, std::function<void(bool success)> answered) {
    isFetched = isJoined = false;
    count = 0;
    DataHandler* hub = DataHandler::Instance();
    if (!hub) {
        if (answered)
            answered(false);
        return;
    }
    // The scene flow fetched the list before the ride's preload, or waits for it still: one request.
    if (hub->HasNPC(type, gameID)) {
        if (answered)
            answered(true);
        return;
    }
    hub->GetNPC(type, gameID, std::move(answered));
}

void RecordedRiderJoin::Answered(bool success) {
    if (!success)
        Log::Info("RecordedRiderJoin: the recorded riders could not be fetched; the ride has none");
    isFetched = true;
}
