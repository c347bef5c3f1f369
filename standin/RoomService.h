#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "standin/Outcome.h"
#include "standin/RoomFaults.h"
#include "standin/RoomTable.h"

namespace messages {
class M0408_RoleReadyReq;
class M0409_RoleAddressResp;
class SimpleRoomRoleInfo;
} // namespace messages

namespace standin {

class Clock;
class StandinServer;

// The room service on UDP: one socket on the loopback, answering each datagram from that socket
// to the sender's endpoint. Sessions are keyed by role id, and each heartbeat refreshes its
// session's endpoint; a second device of the same role (another sno or uuid) kicks the first off
// with the bare "0414" frame. Handlers are found by message id, so later families add theirs.
// Runs on its own thread; every public method is safe from any thread.
class RoomService {
public:
    struct Options {
        std::string host = "127.0.0.1";
        std::uint16_t port = 0;       // 0: a free port, see Port()
        const Clock* clock = nullptr; // real time when none; must outlive the service
    };
    // An endpoint as "address:port".
    using Peer = std::string;
    // A client's datagram after the envelope was read: the sender, the id and the inner bytes.
    struct Request {
        Peer from;
        std::string id;
        std::string data;
    };
    using Handler = std::function<void(RoomService&, const Request&)>;

    // Binds the port, starts serving and makes the HTTP server's records advertise it.
    static Outcome<std::unique_ptr<RoomService>> Start(StandinServer& http, Options options);
    static Outcome<std::unique_ptr<RoomService>> Start(Options options);
    ~RoomService();
    RoomService(const RoomService&) = delete;
    RoomService& operator=(const RoomService&) = delete;

    std::uint16_t Port() const { return port; }

    // Adds or replaces the handler of one message id.
    void On(const std::string& id, Handler handler);
    // The handler of one message id, or none; a family that takes an id over can hand on to it.
    Handler HandlerOf(const std::string& id) const;
    // Runs on the service's thread about once a millisecond with the service's time (race engines).
    void OnTick(std::function<void(std::chrono::steady_clock::time_point)> hook);
    // Queues one reply frame to a peer, through that peer's faults; for handlers.
    void Reply(const Peer& to, const std::string& id, const std::string& data);

    // The faults of one role's replies (the role's session decides the peer); role 0: every role.
    void SetFaults(std::int64_t roleId, RoomFaults faults);
    // The "0409" answer for a room id; an unknown room is answered as over (roomState -1).
    void SetRoom(const messages::M0409_RoleAddressResp& snapshot);
    // Sends one frame to a role's session, through its faults; false when the role has none.
    bool SendToRole(std::int64_t roleId, const std::string& id, const std::string& data);

    // Champion matching: "0401" puts the role into the open champion room (answered with the
    // room and its members so far); once it holds this many riders each gets "0407". "0408"
    // marks the sender ready (answered with "0408"); once all are, each gets "0403".
    void SetChampionSize(int riders);
    static constexpr std::int64_t CHAMPION_MATCH_SECONDS = 60;
    // The champion room the role is in; empty when none.
    std::string ChampionRoomOf(std::int64_t roleId) const;
    // Takes the role out of the champion room that is still gathering riders (a rider who gave up).
    void LeaveChampion(std::int64_t roleId);
    // The start timestamp (service milliseconds) the room's "0403" carried; 0 before it.
    std::int64_t ChampionStartOf(const std::string& roomId) const;

    // The friend-race and team rooms, shared with the HTTP team-room routes.
    RoomTable& Table() { return table; }
    // Runs on the service thread about once a millisecond, outside the service's lock; for
    // handlers with deadlines.
    void AddTicker(std::function<void()> ticker);
    std::chrono::steady_clock::time_point Now() const { return now(); }
    // Sends one frame to each member of a table room but its bots, which have no client.
    void ToRoom(const RoomTable::Room& room, const std::string& id, const std::string& data);

    // What a test reads back.
    std::uint64_t Received() const;               // datagrams taken off the socket and handled
    std::uint64_t SentTo(const Peer& peer) const; // datagrams put on the wire to one peer
    int HeartbeatsOf(std::int64_t roleId) const;  // heartbeats received from the role
    std::vector<std::string> ReceivedIds() const; // ids of the valid frames, in arrival order
    std::size_t Sessions() const;
    std::size_t DueReplies() const; // replies whose time has come but which are not sent yet
    static Peer PeerOf(std::uint16_t localPort, const std::string& host = "127.0.0.1");

    struct Key {}; // only Start constructs
    RoomService(Key, Options options);

private:
    struct Session {
        Peer peer;
        std::string sno;
        std::string uuid;
    };
    struct Outgoing {
        std::chrono::steady_clock::time_point due;
        std::uint64_t order = 0;
        Peer to;
        std::string bytes;
    };
    struct ChampionRoom {
        std::string id;
        std::vector<std::int64_t> members; // in matching order
        std::vector<std::int64_t> ready;
        std::int64_t startTimestamp = 0;
    };
    class Socket;

    Outcome<Done> Open();
    void onDatagram(const Peer& from, const std::string& bytes);
    void handle(const Peer& from, const std::string& bytes);
    void onHeartbeat(const Request& request);
    void onRoleAddress(const Request& request);
    void onChampionEnter(const Request& request);
    void onChampionReady(const Request& request);
    // The "0409" answer of a champion room; empty when there is no such room.
    std::string championAddress(const std::string& roomId) const;
    static messages::SimpleRoomRoleInfo championMember(std::int64_t roleId);
    // "0408" of a friend-race or team room: once every member is ready each gets "0403".
    void onTableReady(const messages::M0408_RoleReadyReq& asked, const Peer& from);
    // Sends one frame to every member's session.
    void toMembers(const std::vector<std::int64_t>& members, const std::string& id, const std::string& data);
    void queue(const Peer& to, std::string bytes, std::chrono::milliseconds hold);
    void pump(Socket& out);
    void tick();
    void send(Socket& out);
    RoomFaults faultsOf(const Peer& peer) const;
    std::chrono::steady_clock::time_point now() const;

    Options options;
    std::uint16_t port = 0;
    std::unique_ptr<Socket> socket;
    mutable std::mutex mutex; // guards everything below; the service thread and tests meet here
    std::map<std::string, Handler> handlers;
    std::function<void(std::chrono::steady_clock::time_point)> tickHook;
    std::map<std::int64_t, Session> sessions;
    std::map<std::int64_t, RoomFaults> faults;
    std::map<Peer, DropCounter> drops;
    std::map<Peer, DropCounter> copies;       // the duplicate rate's count
    std::map<Peer, std::uint64_t> repliesTo;  // counts every second reply for the reorder fault
    std::map<std::string, std::string> rooms; // room id to its serialised "0409" answer
    std::vector<ChampionRoom> champions;      // the last one takes new riders until it is full
    int championSize = 1;
    std::vector<Outgoing> outbox;
    std::uint64_t outOrder = 0;
    std::uint64_t received = 0;
    std::map<Peer, std::uint64_t> sent;
    std::map<std::int64_t, int> heartbeats;
    std::vector<std::string> receivedIds;
    std::vector<std::function<void()>> tickers;
    RoomTable table; // its own lock
};

} // namespace standin
