#pragma once

#include <cstdint>
#include <string>

#include "platform/core/Ref.h"
#include "ride/AbstractGame.h"
#include "ride/RecordedRiderJoin.h"
#include "server/RideResultUpload.h"

// The promotion race (game type Grade), added by the ride controller with the level id as game
// id: the user rides the level's route on lane 0 against the route's recorded riders, fetched
// for the ride and each replaying its samples on the next lane, until the route is covered or the
// rider leaves; the finishing place is uploaded and the server's reply carries the new level and
// titles. The result screen reads the place and the promotion from here.
class GradeGame final : public AbstractGame {
public:
    static constexpr const char* TIME_LABEL = "骑行时长";
    static constexpr int MIN_LEVEL = 1;
    static constexpr int MAX_LEVEL = 10;
    static constexpr int USER_LANE = 0;
    static constexpr int FIRST_RECORDED_LANE = 1;
    static constexpr int LEFT_RANK = 0; // the place uploaded for a race left before the finish

    GameType Type() const override { return GameType::Grade; }
    std::string TimeLabel() const override { return TIME_LABEL; }
    int TargetCadence() const override { return 0; }
    int TargetWatt() const override { return 0; }
    int Obstacle() const override;
    int HistoryObstacle() const override { return 0; }
    int Slope() const override { return 0; }
    void LoadGameData(std::int64_t id) override;
    // Automatic load levels stay on for the whole race.
    void SetAutoLoadLevel(bool) override {}

    // The place the race ended with; LEFT_RANK while riding and after leaving.
    int Rank() const { return rank; }
    // Places 1 to this number promote: the grade match's riseTerm for this level, else the
    // level's condition.
    int RiseTerm() const;
    // The route covered and a place of at most RiseTerm.
    bool IsPromoted() const;
    // Recorded riders added to the race.
    int RecordedCount() const { return riders.Count(); }
    // The recorded-rider list answered and its riders joined (none when it had none).
    bool IsRecordedJoined() const { return riders.IsJoined(); }
    bool IsUploading() const { return isUploading; }

    // Uploads the race with that place, ended at ticks (UTC); a retry sends the same values.
    void UploadResult(int place, std::int64_t ticks);

protected:
    void Awake() override;
    void Update() override;
    void onInit() override;
    void onQuit() override;
    void onFinish() override;

private:
    void onRidersFetched(bool success);
    void endRide(int place);
    // Sends the record with the busy panel, and the retry dialog on failure. The record travels
    // with the dialog, so it is offered again even after the ride scene is gone.
    static void send(RideResultUpload::Ride ride, Ref<GradeGame> mode);

    int rank = LEFT_RANK;
    bool isCompleted = false;
    RecordedRiderJoin riders;
    bool isUploading = false;
};
