/*
 * Checks how the facade finds the model of a bike by sending its union id to an account server
 * that runs inside the test process. LoadDeviceInfo has to call back in each outcome, and
 * DeviceType() then shows which one it was: a good reply sets the model, a reply marked as failed
 * empties it, and a request error or an unreadable reply keeps the old one. The tests register a
 * reply before a look-up and rely on a later registration for the same path replacing the earlier
 * one.
 */
#include <atomic>
#include <mutex>

#include <gtest/gtest.h>

#include "DeviceTest.h"
#include "platform/net/NetEngineTest.h"
#include "standin/Envelopes.h"
#include "support/LogCapture.h"
#include "support/Standin.h"
#include "support/UnreadableReplies.h"
#include "transport/HttpUtility.h"

namespace {

// The bike model look-up against an in-process account server on loopback.
class FitnessDeviceModelLookupTest : public DeviceTestOn<NetEngineTest> {
protected:
    static constexpr std::chrono::seconds WAIT_BOUND{15};

    // Points the HTTP layer at the local server before a facade exists, so look-ups go to that
    // server from the start.
    FitnessDeviceModelLookupTest() { HttpUtility::Initialize().Select(server->GameApiUrl(), server->AccountApiUrl()); }

    void ServeHardware(int status, const std::string& serial) {
        // Status and serial are captured by value, because the handler runs long after this call
        // has returned.
        server->AccountApi().Add(
            "GET", "/quenlo/hardwares/", [this, status, serial](const standin::ApiRequest& request) {
                {
                    // The lock covers just the list, which the test thread reads under the same
                    // lock.
                    std::lock_guard<std::mutex> guard(lock);
                    askedIds.push_back(request.pathId);
                }
                nlohmann::ordered_json hardware = {
                    {"id", "7"}, {"type", "动感单车"}, {"name", "Bike"}, {"serial_no", serial}};
                // Both envelopes carry the same record, so a failed reply differs by its status
                // alone and not by missing data.
                return status == 1 ? standin::ZumiroData::Ok(hardware) : standin::ZumiroData::Fail(hardware);
            });
    }

    // Tells whether the callback came in time, not whether a model was found.
    bool LookUp(FitnessDevice& facade) {
        bool isDone = false;
        facade.LoadDeviceInfo([&isDone] { isDone = true; });
        return PumpUntil([&] { return isDone; }, WAIT_BOUND);
    }

    FitnessDevice& FacadeWithModel() {
        FitnessDevice& facade = StartFacade();
        // The union id arrives some time after the start. Without it, a look-up would complete at
        // once and ask nothing.
        EXPECT_TRUE(PumpUntil([&] { return !facade.DeviceUnionId().empty(); }, WAIT_BOUND));
        return facade;
    }

    Standin server;
    std::mutex lock; // askedIds is filled by the server's threads.
    std::vector<std::string> askedIds;
};

TEST_F(FitnessDeviceModelLookupTest, TakesTheSerialNumberOfTheBikesCatalogueEntry) {
    ServeHardware(1, "WX-S1");
    FitnessDevice& facade = FacadeWithModel();
    LogCapture log;
    ASSERT_TRUE(LookUp(facade));
    EXPECT_EQ(facade.DeviceType(), "WX-S1");
    EXPECT_EQ(log.CountContaining("WX-S1"), 0) << "the server's text stays out of the log";
    EXPECT_EQ(log.CountContaining("FitnessDevice: bike model known"), 1);
    std::lock_guard<std::mutex> guard(lock);
    // A single entry also shows that starting the facade does not ask for the model by itself.
    EXPECT_EQ(askedIds, std::vector<std::string>({"sim-bike-0001"}));
}

TEST_F(FitnessDeviceModelLookupTest, AReplyWithoutAUsableRecordEmptiesTheModel) {
    ServeHardware(1, "WX-S1");
    FitnessDevice& facade = FacadeWithModel();
    ASSERT_TRUE(LookUp(facade));
    // The failed reply carries WX-S2, so the empty model expected below rules out both the old
    // value and the new one.
    ServeHardware(0, "WX-S2");
    ASSERT_TRUE(LookUp(facade));
    EXPECT_EQ(facade.DeviceType(), "");
}

TEST_F(FitnessDeviceModelLookupTest, ARequestErrorKeepsTheModelAndStillCompletes) {
    ServeHardware(1, "WX-S1");
    FitnessDevice& facade = FacadeWithModel();
    ASSERT_TRUE(LookUp(facade));
    // Answers with HTTP status 500 in place of an envelope. Unlike a readable reply marked as
    // failed, this leaves the known model as it was.
    server->AccountApi().AddRaw("GET", "/quenlo/hardwares/", [](const standin::ApiRequest&) {
        standin::HttpReply reply;
        reply.status = 500;
        return reply;
    });
    ASSERT_TRUE(LookUp(facade));
    EXPECT_EQ(facade.DeviceType(), "WX-S1");
}

TEST_F(FitnessDeviceModelLookupTest, AReplyThatCannotBeReadStillCompletesWithoutAModel) {
    ServeHardware(1, "WX-S1");
    FitnessDevice& facade = FacadeWithModel();
    for (const UnreadableReply& c : UNREADABLE_REPLIES) {
        SCOPED_TRACE(c.what);
        // Puts a readable reply back first, so each case starts from a known model and does not
        // depend on the one before.
        ServeHardware(1, "WX-S1");
        ASSERT_TRUE(LookUp(facade));
        ASSERT_EQ(facade.DeviceType(), "WX-S1");
        server->AccountApi().AddRaw("GET", "/quenlo/hardwares/", [c](const standin::ApiRequest&) { return c.Reply(); });
        EXPECT_TRUE(LookUp(facade)) << "the look-up ends";
        EXPECT_EQ(facade.DeviceType(), "WX-S1") << "as a failed one, keeping the model";
    }
}

TEST_F(FitnessDeviceModelLookupTest, ABikeWithoutUnionIdCompletesAtOnce) {
    Android().World().host.initAnswer = sim::HostSettings::InitAnswer::Failure;
    FitnessDevice& facade = StartFacade();
    ASSERT_TRUE(PumpUntil([&] { return facade.Bike() == BikeDevice::BikeType::Virtual; }, WAIT_BOUND));
    bool isDone = false;
    facade.LoadDeviceInfo([&isDone] { isDone = true; });
    // No frame is pumped after the call, so the callback has to run inside LoadDeviceInfo.
    EXPECT_TRUE(isDone);
    std::lock_guard<std::mutex> guard(lock);
    EXPECT_TRUE(askedIds.empty());
}

} // namespace
