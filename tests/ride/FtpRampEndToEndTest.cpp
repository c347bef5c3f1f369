#include <chrono>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "FtpRampTest.h"
#include "standin/Envelopes.h"
#include "support/LogCapture.h"
#include "support/TestParamName.h"

namespace {

using namespace std::chrono_literals;

// Thirty steps of 60 s take 30 minutes, which leaves ten for the cool-down.
constexpr auto RAMP_BOUND = 40min; // of game time: the whole ramp and its cool-down fit in it

class FtpRampEndToEndTest : public FtpRampTest {};

TEST_F(FtpRampEndToEndTest, RidesTheRampOnTheModelsTableToTheThirtiethStepAndStoresTheCreditedFtp) {
    LoadBikeModel();
    StorePowerTable();
    RideToTheStart();
    FTPGame& mode = Ftp();
    FitnessDevice& bike = *FitnessDevice::Instance();
    ASSERT_EQ(mode.FtpStep(), 1);
    EXPECT_EQ(mode.TimeLabel(), "第1步 剩余时间");
    EXPECT_EQ(mode.TargetCadence(), 70);
    EXPECT_EQ(mode.TargetWatt(), 50);

    bool isFinished = false;
    subscriptions.Add(GameController::onFinish.Subscribe([&] { isFinished = true; }));
    std::set<int> tableLevels;
    // A steady cadence re-tunes the level from the bike's own cadence and power every 5 s.
    int retunes = 0;
    subscriptions.Add(AbstractGame::onObstacleChanged.Subscribe([&] {
        // FTPTime() is taken as the game time at which the current step ends, so 60 s earlier is
        // its start: with FTPTime() at 300 and GameTime() at 246 the rider is 6 s into the step.
        const float intoStep = Controller().GameTime() - (mode.FTPTime() - 60);
        // Leaves out the steps ridden before the table applies, and the change made at the start
        // of a step, which follows the target and is checked in the loop below.
        if (mode.FtpStep() < FTPGame::TABLE_FROM_STEP || intoStep < FTPGame::RETUNE_AFTER)
            return;
        ++retunes;
        // A re-tune looks up what the bike measures now, RPM() and Watt(), whereas the level at
        // the start of a step comes from the target values.
        EXPECT_EQ(mode.Obstacle(), ConfigManager::Instance()->GetLoadLevel(BIKE_MODEL, bike.RPM(), bike.Watt(), 0))
            << "re-tuned in step " << mode.FtpStep();
    }));
    // Remembers the last step checked, so that the predicate below, which runs again and again,
    // checks each step once, when it is first seen. Step 1 is covered by the assertions above.
    int step = mode.FtpStep();
    ASSERT_TRUE(StepUntil(
        [&] {
            // FtpStep() goes past LAST_STEP when the ramp is done; the upper bound keeps that
            // value out of step, which therefore ends at LAST_STEP.
            if (mode.FtpStep() != step && mode.FtpStep() <= FTPGame::LAST_STEP) {
                step = mode.FtpStep();
                SCOPED_TRACE(step);
                const int expected = step < FTPGame::TABLE_FROM_STEP
                                         ? 1
                                         : ConfigManager::Instance()->GetLoadLevel(BIKE_MODEL, mode.TargetCadence(),
                                                                                   mode.TargetWatt(), 0);
                EXPECT_EQ(mode.Obstacle(), expected) << "the step's own level, from the model's table";
                EXPECT_EQ(bike.LoadLevel(), expected) << "pushed to the bike at the step";
                if (step >= FTPGame::TABLE_FROM_STEP)
                    tableLevels.insert(expected);
            }
            return mode.FtpStep() > FTPGame::LAST_STEP;
        },
        RAMP_BOUND));
    EXPECT_EQ(step, FTPGame::LAST_STEP);
    EXPECT_GE(tableLevels.size(), 5u) << "the rising power climbs the table";
    // The set is ordered, so its first element is the lowest level and this one check covers them
    // all.
    EXPECT_GT(*tableLevels.begin(), 0);
    // Steps 5 to 30 are 26 steps, and at least five re-tunes in each make 130.
    EXPECT_GE(retunes, 26 * 5) << "several times a step from step 5 on";

    // The cool-down: the ride stays open on step 30 with nothing left, then finishes.
    EXPECT_TRUE(mode.Finished());
    EXPECT_FALSE(isFinished);
    EXPECT_EQ(mode.TimeLabel(), "第30步 剩余时间");
    EXPECT_EQ(mode.TotalTime(), 0);
    // Stops one second short of the cool-down's end; the two-second wait that follows then pins
    // the finish to within a second of COOL_TIME.
    StepFor(std::chrono::duration<double>(FTPGame::COOL_TIME - 1));
    EXPECT_FALSE(isFinished);
    ASSERT_TRUE(StepUntil([&] { return isFinished; }, 2s));
    EXPECT_EQ(mode.EffectiveFTP(), 256);

    // The upload comes 3 s after the end, then the stored FTP is the one the account holds.
    StepFor(std::chrono::duration<double>(FTPGame::RESULT_DELAY - 0.5));
    EXPECT_TRUE(SentFtps().empty()) << "never before the delay";
    // The settlement alone is not enough: the stored value and the account are read only once the
    // upload is no longer running.
    ASSERT_TRUE(StepUntil([&] { return settlements == 1 && !mode.IsUploading(); }, 30s));
    EXPECT_EQ(SentFtps(), std::vector<double>({256}));
    EXPECT_DOUBLE_EQ(std::stod(StoredFtp()), 256);
    EXPECT_FLOAT_EQ(AccountManager::Instance()->Current()->FTP(), 256);
    EXPECT_EQ(mode.Tips(), "ok");
    EXPECT_EQ(Screen("ConfirmUI"), nullptr);
}

// A rider who falls short of the cadence rule ends the test 10 s later; the FTP of the last
// completed step is stored.
struct ShortCase {
    const char* what;
    int fromStep;      // the step in which the rider changes pedalling
    int cadence;       // rpm from then on
    float creditedFtp; // the previous step's
};

class FtpRampCadenceRuleTest : public FtpRampTest, public testing::WithParamInterface<ShortCase> {};

TEST_P(FtpRampCadenceRuleTest, EndsTenSecondsAfterTheLastQualifyingReportAndStoresTheLastCompletedStep) {
    const ShortCase& c = GetParam();
    LoadBikeModel();
    StorePowerTable();
    RideToTheStart();
    FTPGame& mode = Ftp();
    float lastQualifying = 0;
    // Moves forward with each report that meets the current step's target, so once the rider falls
    // short it keeps the time of the last good report, from which the rule's ten seconds are
    // measured.
    subscriptions.Add(FitnessDevice::onCandence.Subscribe([&](int cadence) {
        if (cadence >= mode.TargetCadence())
            lastQualifying = Controller().GameTime();
    }));
    ASSERT_TRUE(StepUntil([&] { return mode.FtpStep() == c.fromStep; }, RAMP_BOUND));
    // The change is made only on reaching fromStep, so the steps before it are completed at the
    // fixture's steady cadence and the last of them is the one credited.
    android->Rider().cadence = sim::Profile::Constant(c.cadence);
    std::optional<float> endedAt;
    subscriptions.Add(GameController::onFinish.Subscribe([&] { endedAt = Controller().GameTime(); }));
    ASSERT_TRUE(StepUntil([&] { return endedAt.has_value(); }, 60s));
    EXPECT_EQ(mode.FtpStep(), c.fromStep) << "ended in the step the rider fell short";
    // The lower bound shows the test is not ended early; the upper one allows 0.25 s for the 0.1 s
    // checks and the simulation's own steps.
    EXPECT_GE(*endedAt - lastQualifying, FTPGame::FAIL_AFTER);
    EXPECT_LT(*endedAt - lastQualifying, FTPGame::FAIL_AFTER + 0.25f) << "the rule is checked every 0.1 s";
    EXPECT_FLOAT_EQ(mode.EffectiveFTP(), c.creditedFtp);
    ASSERT_TRUE(StepUntil([&] { return settlements == 1 && !mode.IsUploading(); }, 30s));
    EXPECT_EQ(SentFtps(), std::vector<double>({c.creditedFtp}));
    EXPECT_DOUBLE_EQ(std::stod(StoredFtp()), c.creditedFtp);
    EXPECT_FLOAT_EQ(AccountManager::Instance()->Current()->FTP(), c.creditedFtp);
}

// Leaving in step 9 credits step 8 with 95, and leaving in step 12 credits step 11 with 123. The
// second rider still pedals at 88 rpm, which shows that missing the target is enough, without a
// standstill.
INSTANTIATE_TEST_SUITE_P(Cases, FtpRampCadenceRuleTest,
                         testing::Values(ShortCase{"stops pedalling in step 9", 9, 0, 95},
                                         ShortCase{"below the target in step 12", 12, 88, 123}),
                         [](const testing::TestParamInfo<ShortCase>& item) { return TestParamName(item.param.what); });

// A test that measured nothing leaves the stored FTP alone.
struct UnmeasuredCase {
    const char* what;
    bool isQuitInWarmUp;
    bool isBikeSilent;
};

class FtpRampUnmeasuredTest : public FtpRampTest, public testing::WithParamInterface<UnmeasuredCase> {};

TEST_P(FtpRampUnmeasuredTest, SendsNothingAndKeepsTheStoredFtp) {
    const UnmeasuredCase& c = GetParam();
    const std::string before = StoredFtp();
    // Were there no stored value, before and after would both read "none" and the comparison at
    // the end would prove nothing.
    ASSERT_NE(before, "none");
    LogCapture log;
    if (c.isQuitInWarmUp) {
        RideToTheWarmUp();
        StepFor(5s);
        ASSERT_FALSE(Controller().isPlaying());
        Controller().Quit();
    } else {
        // The bike has to report once before it is silenced, because entering the ride waits for
        // an RPM() above 0.
        ASSERT_TRUE(BikeRolls());
        android->Host().SetReporting(false);
        RideToTheStart();
        bool isFinished = false;
        subscriptions.Add(GameController::onFinish.Subscribe([&] { isFinished = true; }));
        ASSERT_TRUE(StepUntil([&] { return isFinished; }, 30s)) << "the cadence rule ends a silent test";
    }
    ASSERT_TRUE(StepUntil([&] { return settlements == 1; }, 10s)) << "the result screen is told";
    // Waits two seconds beyond the upload delay, so that an upload that was merely late would show
    // in SentFtps().
    StepFor(std::chrono::duration<double>(FTPGame::RESULT_DELAY + 2));
    EXPECT_TRUE(SentFtps().empty());
    EXPECT_EQ(StoredFtp(), before);
    EXPECT_FALSE(Ftp().Measured());
    EXPECT_EQ(log.CountContaining("no FTP is sent"), 1);
    EXPECT_EQ(Screen("ConfirmUI"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Cases, FtpRampUnmeasuredTest,
                         testing::Values(UnmeasuredCase{"quit in the warm-up", true, false},
                                         UnmeasuredCase{"a bike that never reports", false, true}),
                         [](const testing::TestParamInfo<UnmeasuredCase>& item) {
                             return TestParamName(item.param.what);
                         });

class FtpRampRefusedTest : public FtpRampTest {
protected:
    // Leaves the account routes out, so that the test can put its own failing answer on the FTP
    // path before the ride.
    FtpRampRefusedTest() : FtpRampTest(false) {}
};

TEST_F(FtpRampRefusedTest, AFailureEnvelopeOffersTheRetryWhichSendsTheSameFtp) {
    // Only PATCH, the method of the FTP upload, is answered with a failure envelope: the request
    // arrives and is recorded, but its value is not stored.
    server->AccountApi().Add("PATCH", "/quenlo",
                             [](const standin::ApiRequest&) { return standin::ZumiroData::Fail(); });
    RideToTheStart();
    ASSERT_TRUE(StepUntil([&] { return Ftp().FtpStep() == 2; }, 2min));
    Controller().Quit(); // leaving credits the last completed step
    ASSERT_TRUE(StepUntil([&] { return Screen("ConfirmUI") != nullptr; }, 30s));
    EXPECT_EQ(TextOf("ConfirmUI", "panel/content/txt_message"), FTPGame::UPLOAD_FAILED);
    EXPECT_EQ(TextOf("ConfirmUI", "panel/btn_right"), FTPGame::RETRY);
    EXPECT_EQ(TextOf("ConfirmUI", "panel/btn_left"), FTPGame::CANCEL);
    EXPECT_EQ(settlements, 0) << "a refused value is no answer";
    EXPECT_FALSE(Traced("ftp result uploaded"));
    EXPECT_FLOAT_EQ(AccountManager::Instance()->Current()->ftp, 0) << "the account keeps its FTP";

    // The working routes have to be back before the tap, since the tap sends the retry.
    ServeAccounts();
    ASSERT_TRUE(Tap("ConfirmUI", "panel/btn_right"));
    ASSERT_TRUE(StepUntil([&] { return settlements == 1; }, 30s));
    // Both attempts are recorded, the refused one and the retry, and both carry the 90 credited
    // for step 1.
    EXPECT_EQ(SentFtps(), std::vector<double>({90, 90}));
    EXPECT_DOUBLE_EQ(std::stod(StoredFtp()), 90);
    EXPECT_EQ(Ftp().Tips(), "ok");
}

TEST_F(FtpRampEndToEndTest, AResultStillWaitingWhenTheRideSceneGoesIsSentAtOnce) {
    RideToTheStart();
    ASSERT_TRUE(StepUntil([&] { return Ftp().FtpStep() == 3; }, 3min));
    Controller().Quit();
    // Quit() has started the delay and the scene goes before it runs out, so the result can no
    // longer wait for the ride's clock.
    ASSERT_TRUE(root().EndGame(HomeTask::Task::None)); // the rider leaves before the delay is over
    ASSERT_TRUE(StepUntilSettled());
    // From here on Controller() and Ftp() must not be used, as both dereference this instance. The
    // settlement is still counted, because the fixture subscribes to a static event.
    ASSERT_EQ(GameController::Instance(), nullptr);
    ASSERT_TRUE(StepUntil([&] { return settlements == 1; }, 30s));
    EXPECT_EQ(SentFtps(), std::vector<double>({90}));
    EXPECT_DOUBLE_EQ(std::stod(StoredFtp()), 90);
}

TEST_F(FtpRampEndToEndTest, AModelWithoutAPowerTableRidesAtLevelOneWithOneLogLine) {
    LoadBikeModel(); // no table stored for it
    // Capturing starts after the model is loaded, so the check that its name is absent covers the
    // ride alone.
    LogCapture log;
    RideToTheStart();
    FTPGame& mode = Ftp();
    FitnessDevice& bike = *FitnessDevice::Instance();
    // The level is checked on each pass, through the steps without a table and on until two steps
    // past TABLE_FROM_STEP. Several steps that would use the table are thus ridden, yet the
    // missing table may be logged only once.
    ASSERT_TRUE(StepUntil(
        [&] {
            EXPECT_EQ(mode.Obstacle(), FTPGame::FALLBACK_LEVEL) << "step " << mode.FtpStep();
            return mode.FtpStep() == FTPGame::TABLE_FROM_STEP + 2;
        },
        10min));
    StepFor(3s);
    EXPECT_EQ(bike.LoadLevel(), FTPGame::FALLBACK_LEVEL);
    EXPECT_EQ(log.CountContaining("has no power table"), 1);
    EXPECT_EQ(log.CountContaining(BIKE_MODEL), 0) << "the server's model name stays out of the log";
}

} // namespace
