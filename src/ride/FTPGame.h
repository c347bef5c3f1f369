#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/core/Timers.h"
#include "ride/AbstractGame.h"

// The FTP ramp test (game type FTP): after the warm-up the rider rides up to thirty one-minute
// steps of rising target power at a fixed target cadence; the bike's level is 1 for the first four
// steps, then the bike model's power table gives it. The test ends when the rider falls short of
// the cadence for 10 s, or 43 s after the thirtieth step; the FTP of the last completed step is
// sent to the account server 3 s later. A test in which the bike never reported pedalling has
// measured nothing and sends nothing, so the stored FTP stays as it was.
class FTPGame final : public AbstractGame {
public:
    struct StepData {
        int time = 60; // seconds
        int watt = 0;  // target power
        int rpm = 0;   // target cadence
        int ftp = 0;   // watts credited once the step is completed
    };
    static constexpr int LAST_STEP = 30;
    static constexpr int TABLE_FROM_STEP = 5; // the first step whose level comes from the table
    static constexpr float COOL_TIME = 43;    // seconds after the thirtieth step
    static constexpr float FAIL_AFTER = 10;   // seconds short of the cadence rule
    static constexpr float RETUNE_AFTER = 5;  // seconds of a steady cadence before a re-tune
    static constexpr float RESULT_DELAY = 3;  // seconds from the end to the upload
    static constexpr int FALLBACK_LEVEL = 1;
    static constexpr int USER_LANE = 1;
    static constexpr int COACH_LANE = 2;
    static constexpr int COMPUTER_RIDERS = 6;
    static constexpr int FIRST_COMPUTER_LANE = 2;
    static constexpr const char* STEP_LABEL = "第{0}步 剩余时间";
    static constexpr const char* TIME_LABEL = "剩余时间";
    static constexpr const char* UPLOAD_FAILED =
        "您的网络异常，可能导致您的骑行数据\n无法被记录，请检查您的网络并重试。";
    static constexpr const char* RETRY = "重试";
    static constexpr const char* CANCEL = "取消";

    // The upload has been answered, the rider gave up retrying it, or there was nothing to send.
    static inline Event<> onSettlement;

    FTPGame();

    GameType Type() const override { return GameType::FTP; }
    float WarmTime() const override { return FTP_WARM_TIME; }
    std::string TimeLabel() const override;
    int TotalTime() const override;
    int TargetCadence() const override { return row(ftpStep).rpm; }
    int TargetWatt() const override { return row(ftpStep).watt; }
    int EffectiveCadence() const override { return TargetCadence(); }
    int Obstacle() const override { return obstacle; }
    int HistoryObstacle() const override { return 0; }
    int WindObstacle() const override { return 0; }
    int Slope() const override { return 0; }
    void LoadGameData(std::int64_t id) override;
    void SetAutoLoadLevel(bool) override {}

    const std::array<StepData, LAST_STEP + 1>& Steps() const { return steps; }
    int FtpStep() const { return ftpStep; }
    // No step has begun before the ramp starts: nothing is credited then.
    float EffectiveFTP() const { return ftpStep < 1 ? 0 : static_cast<float>(row(ftpStep - 1).ftp); }
    float FTPTime() const { return ftpTime; }
    float CoolTime() const { return COOL_TIME; }
    const std::string& Tips() const { return tips; }
    bool Finished() const { return finished; }
    // The bike reported pedalling during the test: only then is there an FTP to store.
    bool Measured() const { return measured; }
    bool IsUploading() const { return isUploading; }
    // The last upload failed and its retry dialog waits for the rider.
    bool IsUploadFailed() const { return isUploadFailed; }

    void UserPlay();
    void UpdateCadence(int cadence);
    void FinishGame();
    // Schedules the upload RESULT_DELAY seconds on; the ticks are not used.
    void Settlement(std::int64_t ticks);
    void SetResult();
    // Sends the value, with the retry dialog on failure; the value travels with the dialog, so a
    // retry sends the same FTP even after the ride scene is gone.
    static void SendResult(float ftp, Ref<FTPGame> mode);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;
    void Update() override;
    void onInit() override;
    void onStart() override;
    void onQuit() override;
    void onFinish() override;
    void CheckPoint() override {}
    void CheckCadence() override;
    void CheckWind() override {}

private:
    const StepData& row(int step) const;
    // The level of the model's table nearest the cadence and power; the fallback without a table.
    int tableLevel(int cadence, float watt);
    void pushLevel();
    void endTest();

    std::array<StepData, LAST_STEP + 1> steps{};
    int ftpStep = -1;
    float ftpTime = 0;
    int obstacle = FALLBACK_LEVEL;
    bool finished = false;
    bool measured = false;
    bool isUploadFailed = false;
    bool isEnded = false;
    bool isUploading = false;
    bool isNoTableLogged = false;
    float lowCadence = 0;
    float highCadence = 0;
    int lastCadence = 0;
    std::string tips;
    TimerId finishTimer{};
    TimerId resultTimer{};
    Subscription cadenceWatch;
};
