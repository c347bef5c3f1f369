#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "HomeHubTest.h"
#include "platform/core/Clocks.h"
#include "platform/core/Engine.h"
#include "platform/ui/Text.h"
#include "rooms/EngineRoomClock.h"
#include "rooms/RoomPacedSteps.h"
#include "rooms/UDPClient.h"
#include "server/RoomPeer.h"
#include "standin/RoomService.h"
#include "support/EngineUtcClock.h"
#include "support/LogCapture.h"
#include "support/ScopedClock.h"

// The signed-in rider of the home hub with his room client on the stand-in's room service (real
// UDP on loopback, on the engine's clock), and a friend playing from a bare socket (RoomPeer).
class InviteFlowTest : public HomeHubTest {
protected:
    static constexpr std::int64_t FRIEND_ID = 10002;
    static constexpr std::int64_t RACE_ID = 501;
    static constexpr const char* FRIEND_NAME = "小明";
    static constexpr std::chrono::seconds WAIT_BOUND{30}; // virtual seconds; bounds only a broken test

    InviteFlowTest() {
        UDPClient& client = UDPClient::Initialize();
        client.SetIdentity([] { return RoomIdentity{ROLE_ID, "uuid-of-10001", "device,0.25"}; });
        client.Select("127.0.0.1", rooms.RoomPort());
        client.Run();
    }

    // Steps until the predicate holds, for WAIT_BOUND of game time and at least the pacing's real
    // floor; each frame waits briefly for a datagram, so game time does not outrun the loopback.
    bool Until(const std::function<bool()>& predicate, std::chrono::seconds bound = WAIT_BOUND) {
        return RoomPacedSteps::Until([this] { Step(); }, predicate, bound);
    }
    // Steps the span of game time, letting the datagrams in flight arrive on the way.
    void StepSettled(std::chrono::duration<double> span) {
        const int frames = static_cast<int>(span.count() * 30);
        for (int frame = 0; frame < frames; ++frame) {
            Step();
            const auto wait = std::chrono::steady_clock::now() + std::chrono::milliseconds(1);
            while (std::chrono::steady_clock::now() < wait)
                std::this_thread::yield();
        }
    }
    bool Online() {
        return Until([] { return UDPClient::Instance() && UDPClient::Instance()->IsOnline(); });
    }
    // Frames of that id the room service has read from anyone.
    int Received(const std::string& id) const {
        const std::vector<std::string> ids = rooms.Rooms().ReceivedIds();
        return static_cast<int>(std::count(ids.begin(), ids.end(), id));
    }
    bool IsOpen(const std::string& name) const { return Screen(name) != nullptr; }
    // The label's text as set, colour tags included (TextOf gives what is drawn).
    std::string MarkupOf(const std::string& screen, const std::string& path) const {
        GameObject* open = Screen(screen);
        GameObject* target = open ? UiHarness::Find(*open, path) : nullptr;
        const Text* label = target ? target->GetComponent<Text>() : nullptr;
        return label ? label->text() : std::string();
    }
    RoomPeer& Friend() {
        if (!friendPeer)
            friendPeer = std::make_unique<RoomPeer>(FRIEND_ID, rooms.RoomPort());
        return *friendPeer;
    }
    // The friend invites the rider; the room id of the invitation, empty when the server refused.
    std::string FriendInvites() {
        Messages::M0410_PkReq invite;
        invite.set_roleid(FRIEND_ID);
        invite.set_rolename(FRIEND_NAME);
        invite.set_pkroleid(ROLE_ID);
        invite.set_mapid(RACE_ID);
        Friend().Send("0410", invite);
        std::optional<Messages::M0410_PkResp> answer = Friend().Next<Messages::M0410_PkResp>("0410");
        return answer ? answer->roomid() : std::string();
    }
    // The friend answers an invitation of the rider's.
    void FriendAnswers(const std::string& roomId, int accept) {
        Messages::M0411_AnswerPkReq answer;
        answer.set_roleid(ROLE_ID);
        answer.set_pkroleid(FRIEND_ID);
        answer.set_pkrolename(FRIEND_NAME);
        answer.set_roomid(roomId);
        answer.set_isaccept(accept);
        Friend().Send("0411", answer);
    }

    EngineRoomClock clock{engine()};
    EngineUtcClock utc{engine()};
    ScopedUtcClock utcGuard{utc};
    Standin rooms{Standin::Options{.clock = &clock, .rooms = true}};
    std::unique_ptr<RoomPeer> friendPeer;
    LogCapture log;
};
