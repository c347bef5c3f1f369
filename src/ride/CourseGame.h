#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Timers.h"
#include "ride/AbstractGame.h"
#include "server/DataHandler.h"
#include "server/RideResultUpload.h"

namespace Configs {
class CourseDataConfig;
}

// The guided course (game type Course): a script of timed steps, each with a target cadence and a
// load level, ridden beside the coach. The step follows the user's riding time, every second
// within ON_TARGET_RPM of the target is credited, the level adapts once per step to a rider far
// off the target, and the credited share of the script grades the ride. After the last step the
// level cools down in three stages while the result is uploaded.
class CourseGame : public AbstractGame {
public:
    static constexpr const char* TIME_LABEL = "剩余时间";
    static constexpr int ON_TARGET_RPM = 10;
    static constexpr float JUDGED_STEP = 30; // seconds: shorter steps never adapt
    static constexpr int JUDGE_CHECKS = 150; // cadence checks in a row (one every 0.1 s)
    static constexpr float TOO_HIGH = 1.3f;  // times the target
    static constexpr int FULL_RATE = 100;    // percent of the step's level
    static constexpr int LOW_RATE = 70;      // after JUDGE_CHECKS checks too low
    static constexpr int HIGH_RATE = 120;    // after JUDGE_CHECKS checks too high
    static constexpr int COOL_RATES[] = {67, 33, 0};
    static constexpr float COOL_STAGE = 20; // seconds
    static constexpr int COMPUTER_RIDERS = 6;
    static constexpr int FIRST_COMPUTER_LANE = 2;

    GameType Type() const override { return GameType::Course; }
    std::string TimeLabel() const override { return TIME_LABEL; }
    int TotalTime() const override;
    int TargetCadence() const override;
    int TargetWatt() const override { return 0; }
    int EffectiveCadence() const override { return TargetCadence(); }
    int Obstacle() const override;
    int HistoryObstacle() const override;
    int WindObstacle() const override { return 0; }
    int Slope() const override;
    float PassRate() const override;
    void LoadGameData(std::int64_t id) override;
    void SetAutoLoadLevel(bool) override {}

    // The grade text of a pass rate, "SSS+" down to "E".
    static std::string GradeOf(float rate);
    // level x percent / 100, halves to the even neighbour.
    static int Scaled(int level, int percent);

    std::string Comment() const { return GradeOf(PassRate()); }
    const Configs::CourseStepConfig* Step() const { return stepAt(courseStep); }
    const Configs::CourseStepConfig* NextStep() const { return stepAt(courseStep + 1); }
    const Configs::CourseStepConfig* CoachStep() const { return stepAt(coachStep); }
    const Configs::CourseStepConfig* NextCoachStep() const { return stepAt(coachStep + 1); }
    float StepRate() const;
    const std::vector<float>& StepRates() const { return stepRates; }
    bool Finished() const { return finished; }
    bool IsBest() const;
    int CourseStepIndex() const { return courseStep; }
    int ObstacleRate() const { return obstacleRate; }
    bool IsUploading() const { return isUploading; }

    void UserPlay();
    void CoachPlay();
    std::optional<NPCData> RandomCoach() const;
    std::vector<NPCData> RandomNPC(int count) const;
    // Uploads the ride ending at ticks, with the retry dialog on failure.
    virtual void Settlement(std::int64_t ticks);

protected:
    // One upload attempt: passes the answer or the failure on.
    using Sender = std::function<void(DataHandler::NotifiedCallback, DataHandler::ErrorCallback)>;

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;
    void Update() override;
    void onInit() override;
    void onStart() override;
    void onQuit() override;
    void onFinish() override;
    void CheckPoint() override;
    void CheckCadence() override;
    void CheckWind() override {}

    // What every upload carries, as the mode has it now.
    RideResultUpload::Ride Record(std::int64_t ticks) const;
    // Opens the busy panel at index, sends, and on an answer runs beforeAnswer, stores the grade and
    // shows the reward; a failure offers the retry, which sends the same record again.
    static void Send(Sender sender, std::function<void()> beforeAnswer, std::int64_t pathID, const std::string& comment,
                     int panelIndex, Ref<CourseGame> mode);

private:
    const Configs::CourseDataConfig* script() const;
    int stepCount() const;
    const Configs::CourseStepConfig* stepAt(int index) const;
    // Advances index by elapsed riding time; true when it moved.
    bool advance(int& index, double elapsed) const;
    void announceUser();
    void pushLevel() const;
    void judge(int& counter, int& other, int rate);
    void coolDown(std::size_t stage);
    void endRide();

    int obstacleRate = FULL_RATE;
    int lowCadence = 0;
    int highCadence = 0;
    std::string lastComment;
    int courseStep = -1;
    int coachStep = -1;
    std::vector<float> stepRates;
    bool finished = false;
    bool isLeft = false;
    bool isUploading = false;
    std::optional<bool> bestAtEnd; // IsBest as the ride ended
    TimerId coolTimer;
};
