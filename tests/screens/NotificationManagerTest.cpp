/*
 * Drives the notification manager against a simulated phone and a hand-moved clock. A call on the
 * manager ends up in the phone's notification centre, whose scheduled and displayed entries the
 * tests read back; moving the clock and then stepping turns a due entry from scheduled into
 * displayed. The manager outlives scene loads and goes away after a restart notice and a step, so
 * the fixture tears it down that way before removing the phone.
 */
#include "screens/home/NotificationManager.h"

#include <chrono>
#include <memory>

#include <gtest/gtest.h>

#include "base/RestartNotice.h"
#include "platform/core/Clocks.h"
#include "sim/SimulatedAndroid.h"
#include "support/EngineTest.h"
#include "support/LogCapture.h"
#include "support/ScopedClock.h"

namespace {

using namespace std::chrono_literals;

constexpr std::int64_t HOUR_MS = 3'600'000;

class NotificationManagerTest : public EngineTest {
protected:
    // The order matters: the notice is acted on during the step, and the manager clears the
    // display as it is destroyed, so the phone has to exist until then. After a test that already
    // removed the phone, the reset does nothing.
    ~NotificationManagerTest() override {
        RestartNotice().Raise();
        Step();
        android.reset();
    }
    // Reads the manual clock, so the value stays the same until a test advances it, however long
    // the test runs.
    std::int64_t NowMs() const { return Clocks::TicksToUnixMilliseconds(utc.NowTicks()); }
    // Not to be called once a test has reset the phone, as the pointer is then null.
    sim::NotificationCentre& Centre() { return android->Notifications(); }

    // 2027-03-01 08:00 UTC.
    ManualUtcClock utc{Clocks::UnixMillisecondsToTicks(1'803'888'000'000)};
    // Held by pointer so that a test can remove the phone before the manager is created.
    std::unique_ptr<sim::SimulatedAndroid> android = std::make_unique<sim::SimulatedAndroid>();
    ScopedUtcClock utcTime{utc};
};

TEST_F(NotificationManagerTest, CreationInitialisesTheCentreClearsTheDisplayAndRegistersTheOneChannel) {
    NotificationManager& notifications = NotificationManager::Initialize();
    EXPECT_TRUE(Centre().IsInitialized());
    EXPECT_EQ(Centre().Listener(), "NotificationManager");
    // Fatal, because the next line dereferences begin().
    ASSERT_EQ(Centre().Channels().size(), 1u);
    const sim::NotificationCentre::Channel& channel = Centre().Channels().begin()->second;
    EXPECT_EQ(channel.id, NotificationManager::CHANNEL_ID);
    EXPECT_EQ(channel.name, NotificationManager::CHANNEL_NAME);
    EXPECT_EQ(channel.description, NotificationManager::CHANNEL_NAME);
    EXPECT_EQ(channel.importance, 3);
    EXPECT_FALSE(channel.canBypassDnd || channel.canShowBadge || channel.enableLights || channel.enableVibration);
    EXPECT_EQ(channel.lockScreenVisibility, 0);
    EXPECT_EQ(NotificationManager::Instance(), &notifications);
    // Kept across scene loads.
    EXPECT_EQ(notifications.gameObject().scene(), &engine().Scenes().KeptScene());
}

TEST_F(NotificationManagerTest, APlanDayNotificationIsScheduledShownAtItsTimeAndRemovable) {
    NotificationManager& notifications = NotificationManager::Initialize();
    const std::string first = notifications.SendNotification("课程通知", "今天燃烧过卡路里了没，教练正等着你哟。",
                                                             NowMs() + 2 * HOUR_MS, 0, "", "");
    // The two times lie a day apart, so advancing two hours makes the first due and leaves the
    // second waiting.
    const std::string second = notifications.SendNotification("课程通知", "明天", NowMs() + 26 * HOUR_MS, 0, "", "");
    EXPECT_EQ(first, "1");
    EXPECT_EQ(second, "2");
    ASSERT_EQ(Centre().Scheduled().size(), 2u);
    EXPECT_EQ(Centre().Scheduled().at(1).channel, NotificationManager::CHANNEL_ID);

    // The clock lands exactly on the first notification's time, which shows that an entry is due
    // at its time and not just after it.
    utc.AdvanceSeconds(2 * 3600);
    Step(2);
    EXPECT_EQ(Centre().Displayed().size(), 1u);
    EXPECT_EQ(Centre().Scheduled().size(), 1u);
    // The centre keys its entries by number, while the manager hands the same ids out as strings:
    // "1" is entry 1.
    EXPECT_EQ(Centre().Displayed().at(1).text, "今天燃烧过卡路里了没，教练正等着你哟。");

    // The clock has moved on, so this brings the second entry forward from 26 to 3 hours after the
    // start, under the same id.
    notifications.UpdateNotification(second, "课程通知", "改期", NowMs() + HOUR_MS, 0, "", "");
    EXPECT_EQ(Centre().Scheduled().at(2).text, "改期");
    // One id is on display and the other still scheduled at this point, so removal is checked for
    // both states.
    notifications.RemoveNotification(first);
    notifications.RemoveNotification(second);
    EXPECT_TRUE(Centre().Displayed().empty());
    EXPECT_TRUE(Centre().Scheduled().empty());
}

TEST_F(NotificationManagerTest, ClearingCancelsEverythingAndDestructionClearsTheDisplay) {
    NotificationManager& notifications = NotificationManager::Initialize();
    notifications.SendNotification("a", "shown", NowMs(), 0, "", "");
    notifications.SendNotification("b", "later", NowMs() + HOUR_MS, 0, "", "");
    Step(2);
    ASSERT_EQ(Centre().Displayed().size(), 1u);
    // Clearing on request drops the displayed and the scheduled entries; destruction, further
    // down, drops the displayed ones and leaves the rest.
    notifications.ClearNotification();
    EXPECT_TRUE(Centre().Displayed().empty());
    EXPECT_TRUE(Centre().Scheduled().empty());

    notifications.SendNotification("c", "shown", NowMs(), 0, "", "");
    notifications.SendNotification("d", "kept", NowMs() + HOUR_MS, 0, "", "");
    Step(2);
    ASSERT_EQ(Centre().Displayed().size(), 1u);
    RestartNotice().Raise();
    // The manager is still there when the notice is raised and is gone after this step.
    Step();
    EXPECT_EQ(NotificationManager::Instance(), nullptr);
    EXPECT_TRUE(Centre().Displayed().empty());
    EXPECT_EQ(Centre().Scheduled().size(), 1u); // scheduled ones stay with the phone
    EXPECT_TRUE(Centre().Listener().empty());
}

TEST_F(NotificationManagerTest, RefusedCallsAndBadIdsAreLoggedAndChangeNothing) {
    NotificationManager& notifications = NotificationManager::Initialize();
    LogCapture log;
    // The -5 makes the call fail, and the caller learns of it through an empty id instead of an
    // exception.
    EXPECT_EQ(notifications.SendNotification("a", "b", NowMs(), -5, "", ""), "");
    // "99" is a well-formed id with no entry behind it, so the update itself fails. The text in
    // the next call is turned down as an id, with a message of its own.
    notifications.UpdateNotification("99", "a", "b", NowMs(), 0, "", "");
    notifications.UpdateNotification("not a number", "a", "b", NowMs(), 0, "", "");
    notifications.RemoveNotification("1x");
    EXPECT_TRUE(Centre().Scheduled().empty());
    EXPECT_TRUE(log.CountContaining("sendNotification failed") > 0);
    EXPECT_TRUE(log.CountContaining("updateScheduledNotification failed") > 0);
    EXPECT_TRUE(log.CountContaining("\"not a number\" is no notification id") > 0);
}

TEST_F(NotificationManagerTest, WithoutTheCentreEveryCallFailsQuietlyAndNothingIsScheduled) {
    // Has to come before the manager is created, so that its start-up already runs without the
    // phone. With no centre to inspect, the empty id and the log are the evidence.
    android.reset();
    LogCapture log;
    NotificationManager& notifications = NotificationManager::Initialize();
    EXPECT_EQ(notifications.SendNotification("a", "b", NowMs(), 0, "", ""), "");
    notifications.ClearNotification();
    EXPECT_TRUE(log.CountContaining("ClassNotFoundException") > 0);
}

} // namespace
