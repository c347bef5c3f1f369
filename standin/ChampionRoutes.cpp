/*
 * Puts a step in front of the exit route: the caller leaves the champion room, then the earlier
 * handler answers.
 */
#include "standin/ChampionRoutes.h"

#include "standin/Envelopes.h"
#include "standin/RiderRecords.h"
#include "standin/RoomService.h"
#include "standin/StandinServer.h"

namespace standin {

Outcome<Done> ChampionRoutes::Register(StandinServer& server, RoomService& rooms) {
    constexpr const char* EXIT = "/game/exitGameForAsk";
    ApiRouter<MotionData>& api = server.GameApi();
    // Taken before Add replaces the entry, and held by value. If no handler was found, the route
    // answers Ok with null data.
    ApiRouter<MotionData>::Handler before = api.Find("POST", EXIT);
    Database& data = server.Data();
    api.Add("POST", EXIT, [before, &data, &rooms](const ApiRequest& request) {
        Outcome<std::int64_t> role = RiderRecords(data).Caller(request, request.Field("roleId"));
        if (!role)
            return MotionData::Fail(MotionCode::REQUEST_ERROR, role.Error());
        rooms.LeaveChampion(*role);
        return before ? before(request) : MotionData::Ok(nullptr);
    });
    return Done{};
}

} // namespace standin
