#pragma once

#include <cstdint>

#include "platform/core/Ref.h"
#include "ride/AbstractGame.h"
#include "ride/RecordedRiderJoin.h"
#include "server/RideResultUpload.h"

namespace Configs {
class CourseStepConfig;
}

// The free ride (game type Training): the rider rides the route from a random point in a random
// direction at the device's speed among the route's recorded riders, until the route's distance
// is covered or the rider leaves; the result is uploaded without a grade. The load level follows
// the terrain on a 3D route, the route's step script by distance on a video ride.
class TrainingGame final : public AbstractGame {
public:
    static constexpr const char* TIME_LABEL = "骑行时长";
    static constexpr const char* UPLOAD_FAILED =
        "您的网络异常，可能导致您的骑行数据\n无法被记录，请检查您的网络并重试。";
    static constexpr const char* RETRY = "重试";
    static constexpr const char* CANCEL = "取消";
    static constexpr int MIN_LEVEL = 1;
    static constexpr int MAX_LEVEL = 10;

    GameType Type() const override { return GameType::Training; }
    std::string TimeLabel() const override { return TIME_LABEL; }
    int TargetCadence() const override { return 0; }
    int TargetWatt() const override { return 0; }
    int Obstacle() const override;
    int HistoryObstacle() const override { return 0; }
    int Slope() const override;
    void LoadGameData(std::int64_t id) override;
    void SetAutoLoadLevel(bool isAuto) override { autoLoadLevel = isAuto; }

    // The step at trainStep on a ride without a 3D path; none otherwise.
    const Configs::CourseStepConfig* Step() const;
    int TrainStep() const { return trainStep; }
    void UserPlay();
    void UploadResult(std::int64_t ticks);
    // Sends the ride record, with the retry dialog on failure. The record travels with the
    // dialog, so it is offered again (with the same values) even after the ride scene is gone.
    static void SendRide(RideResultUpload::Ride ride, Ref<TrainingGame> mode);
    // Uploads sent and answered, for the HUD's busy state.
    bool IsUploading() const { return isUploading; }

    // UTC now as 100-nanosecond intervals since 0001-01-01 00:00:00 UTC.
    static std::int64_t UtcTicksNow();

protected:
    void Awake() override;
    void Update() override;
    void onInit() override;
    void onStart() override;
    void onQuit() override;
    void onFinish() override;

private:
    bool hasPath() const;
    void endRide();
    void onRidersFetched(bool success);

    int trainStep = -1;
    bool isUploading = false;
    RecordedRiderJoin riders;
};
