#include "server/RideResultUpload.h"

#include <algorithm>
#include <memory>

#include "devices/FitnessDevice.h"
#include "platform/log/Log.h"
#include "server/AccountManager.h"
#include "server/DataHandler.h"
#include "server/HubRequest.h"
#include "transport/Request.h"

nlohmann::ordered_json RideResultUpload::Body(const Ride& ride) {
    double watt = 0;
    double heartRate = 0;
    double speed = 0;
    double drag = 0;
    float maxSpeed = 0;
    std::int32_t maxHeartRate = 0;
    nlohmann::ordered_json samples = nlohmann::ordered_json::array();
    for (const PointData& point : ride.datas) {
        samples.push_back(point);
        watt += point.watt;
        heartRate += point.heartRate;
        speed += point.speed;
        drag += point.drag;
        maxSpeed = std::max(maxSpeed, point.speed);
        maxHeartRate = std::max(maxHeartRate, point.heartRate);
    }
    const double count = ride.datas.empty() ? 1 : static_cast<double>(ride.datas.size());
    const AccountManager* accounts = AccountManager::Instance();
    const FitnessDevice* device = FitnessDevice::Instance();
    nlohmann::ordered_json body;
    body["burning"] = ride.calorie;
    body["cadence"] = ride.cadence;
    body["unlockPath"] = "0";
    body["comment"] = ride.comment;
    body["degree"] = ride.degree;
    body["direction"] = ride.direction;
    body["distance"] = ride.distance;
    body["during"] = ride.duration;
    body["exp"] = ride.ridingPoint;
    body["fraction"] = 0;
    body["path"] = ride.pathID;
    body["roleId"] = accounts ? accounts->RoleID() : -1;
    body["model"] = static_cast<int>(ride.gameType);
    body["startpoint"] = ride.startPoint;
    body["datas"] = std::move(samples);
    body["rank"] = ride.rank;
    body["watt"] = watt / count;
    body["heartRate"] = static_cast<std::int32_t>(heartRate / count);
    body["averageVelocity"] = speed / count;
    body["drag"] = static_cast<std::int32_t>(drag / count);
    body["maxAverageVelocity"] = maxSpeed;
    body["maxHeartRate"] = maxHeartRate;
    body["roomId"] = ride.roomid;
    body["ticks"] = ride.ticks;
    body["modelName"] = device ? device->ModelName() : std::string();
    body["machineCode"] = device ? device->MachineCode() : std::string();
    body["deviceUnionId"] = device ? device->DeviceUnionId() : std::string();
    body["wexoUid"] = accounts ? accounts->UUID() : std::string();
    return body;
}

void RideResultUpload::Send(const Ride& ride, Callback callback, ErrorCallback onError) {
    HubRequest::Target target{HubMethod::Post, Request::urlSellet, Body(ride).dump(), ContentType::JSON};
    // The answer reaches the ride only while the account that rode is still signed in.
    const std::int64_t rider = AccountManager::Instance() ? AccountManager::Instance()->RoleID() : -1;
    HubRequest::IsCurrent isCurrent = [rider] {
        return AccountManager::Instance() && AccountManager::Instance()->RoleID() == rider;
    };
    auto onReply = [callback, onError](const HubReply<NotifiedData>& reply) {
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
        hub->GetStatistic(
            [done](bool) {
                DataHandler* again = DataHandler::Instance();
                if (!again) {
                    done();
                    return;
                }
                again->RefresGradeMap([done](const GradeMatch*) { done(); }, [done](const std::string&) { done(); });
            },
            [done](const std::string&) { done(); });
    };
    HubRequest::Queue<NotifiedData>(std::move(target), std::move(isCurrent), std::move(onReply),
                                    [onError](const std::string& text) {
                                        if (onError)
                                            onError(text);
                                    });
}
