#include "server/RideResultUpload.h"

#include <memory>

#include "platform/log/Log.h"
#include "server/AccountManager.h"
#include "server/DataHandler.h"
#include "server/HubRequest.h"
#include "server/PendingResults.h"
#include "server/UploadBody.h"
#include "transport/Request.h"

std::string RideResultUpload::Body(const Ride& ride) {
    return UploadBody(DataHandler::MakeSettle(
        ride.pathID, ride.direction, ride.comment, ride.calorie, ride.duration, ride.distance, ride.cadence,
        ride.ridingPoint, ride.degree, ride.startPoint, ride.datas, ride.gameType, ride.rank, ride.roomid, ride.ticks));
}

void RideResultUpload::Send(const Ride& ride, Callback callback, ErrorCallback onError) {
    HubRequest::Target target{HubMethod::Post, Request::urlSellet, Body(ride), ContentType::JSON};
    // Kept until an answer comes, whatever it says: a kill before it loses no ride.
    const std::filesystem::path kept =
        PendingResults::KeepUpload(AccountManager::Instance() ? AccountManager::Instance()->RoleID() : -1, ride.ticks,
                                   target.path, target.body)
            .value_or(std::filesystem::path());
    // The answer reaches the ride only while the account that rode is still signed in.
    const std::int64_t rider = AccountManager::Instance() ? AccountManager::Instance()->RoleID() : -1;
    HubRequest::IsCurrent isCurrent = [rider] {
        return AccountManager::Instance() && AccountManager::Instance()->RoleID() == rider;
    };
    auto onReply = [kept, callback, onError](const HubReply<NotifiedData>& reply) {
        // A reply that could not be read may be of a ride the server took: the copy stays for a resend.
        if (reply.isDecoded)
            PendingResults::Forget(kept);
        if (!reply.success) {
            Log::Warn("ride result upload refused: code {}", reply.code);
            if (onError)
                onError(reply.message.empty() ? std::string("the server refused the ride") : reply.message);
            return;
        }
        auto record = std::make_shared<std::optional<NotifiedData>>(reply.data);
        auto done = [callback, record] {
            if (callback)
                callback(*record ? &**record : nullptr);
        };
        DataHandler* hub = DataHandler::Instance();
        if (!hub) {
            done();
            return;
        }
        hub->RefreshAfterRide(done);
    };
    HubRequest::Queue<NotifiedData>(std::move(target), std::move(isCurrent), std::move(onReply),
                                    [onError](const std::string& text) {
                                        if (onError)
                                            onError(text);
                                    });
}
