#include <chrono>
#include <string>

#include <gtest/gtest.h>

#include "rooms/RoomClientTest.h"
#include "rooms/RoomInbox.h"
#include "support/EventRecorder.h"
#include "support/HostileRoomService.h"

namespace {

using namespace std::chrono_literals;

// The room client's inbox against a room service that floods it: the frame's work is bounded,
// junk is dropped without holding back what comes behind it, and nothing a peer writes reaches
// the log as it stands.
class UDPClientFloodTest : public RoomClientTest {
protected:
    UDPClientFloodTest() {
        client->Run();
        StepSettled(2s);
        EXPECT_TRUE(client->IsOnline());
    }
    static std::string Snapshot() {
        Messages::M0409_RoleAddressResp snapshot;
        snapshot.set_roomid("room-1");
        return snapshot.SerializeAsString();
    }

    HostileRoomService hostile{Rooms(), ROLE_ID};
    EventRecorder<const Messages::M0409_RoleAddressResp&> snapshots{UDPClient::onRoleAddress};
};

TEST_F(UDPClientFloodTest, JunkIsDroppedWithoutHoldingBackTheReplyBehindIt) {
    constexpr int JUNK = 600;
    constexpr int BURST = 100; // what the loopback's socket buffer takes whole on a loaded machine
    for (int sent = 0; sent < JUNK; sent += BURST) {
        hostile.Junk(BURST);
        Settle();
    }
    hostile.Frame("0409", Snapshot());
    Settle();
    int frames = 0;
    while (snapshots.Count() == 0 && frames < JUNK) {
        Step();
        ++frames;
    }
    EXPECT_EQ(snapshots.Count(), 1u);
    EXPECT_LE(frames, JUNK / UDPClient::MAX_ITEMS_PER_FRAME + 1);
    EXPECT_EQ(log.CountContaining("0400: undecodable"), JUNK);
    EXPECT_TRUE(client->IsOnline());
}

TEST_F(UDPClientFloodTest, AFloodIsHandledAFrameBudgetAtATimeAndTheInboxStaysBounded) {
    // In bursts that the loopback's socket buffer takes whole, until the inbox has refused some.
    while (client->QueuedItems() < RoomInbox::MAX_DATAGRAMS) {
        hostile.Junk(200);
        Settle();
    }
    hostile.Junk(200);
    Settle();
    std::size_t queued = client->QueuedItems();
    EXPECT_LE(queued, RoomInbox::MAX_DATAGRAMS);
    EXPECT_GT(queued, static_cast<std::size_t>(UDPClient::MAX_ITEMS_PER_FRAME)) << "the flood did not pile up";
    while (queued > 0) {
        Step();
        const std::size_t left = client->QueuedItems();
        ASSERT_GE(left + UDPClient::MAX_ITEMS_PER_FRAME, queued) << "more than a frame's budget in one frame";
        ASSERT_LT(left, queued) << "the inbox did not drain";
        queued = left;
    }
    hostile.Frame("0409", Snapshot());
    StepSettled(100ms);
    EXPECT_EQ(snapshots.Count(), 1u) << "the client hears the room after the flood";
}

TEST_F(UDPClientFloodTest, IdsOutsideTheProtocolReachTheLogEscapedAndCut) {
    const struct {
        std::string id;
        std::string shown;
    } CASES[] = {
        {"0406\n07:00:00.000 E forged", "Unkonwn Pack: 0406\\x0a07:00:00.00..."},
        {std::string("\0\x1b[31m", 6), "Unkonwn Pack: \\x00\\x1b[31m"},
        {std::string(1000, 'a'), "Unkonwn Pack: aaaaaaaaaaaaaaaa... (1000 bytes)"},
    };
    for (const auto& c : CASES) {
        SCOPED_TRACE(c.shown);
        hostile.Frame(c.id);
        StepSettled(100ms);
        EXPECT_EQ(log.CountContaining(c.shown), 1);
    }
    for (const std::string& line : log.Lines())
        EXPECT_EQ(line.find_first_of(std::string("\n\r\0", 3)), std::string::npos) << line;
}

} // namespace
