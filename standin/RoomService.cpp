/*
 * Answers the room protocol over UDP from one thread of its own. A datagram is unpacked as an
 * envelope, its id picks a handler, and the handler's replies pass through the faults set for the
 * receiver into an outbox. A timer on the same thread runs the tickers, sends what is due by the
 * service's clock and then calls the tick hook. One mutex guards the tables that tests and
 * handlers share; handlers, tickers and the hook are copied under it and called without it,
 * because they call back into methods that lock it.
 */
#include "standin/RoomService.h"

#include <algorithm>
#include <array>

#include <asio/io_context.hpp>
#include <asio/ip/udp.hpp>
#include <asio/post.hpp>
#include <asio/steady_timer.hpp>
#include <spdlog/spdlog.h>

#include "proto/base.pb.h"
#include "proto/simpleroom.pb.h"
#include "standin/Clock.h"
#include "standin/FriendInvites.h"
#include "standin/StandinServer.h"

namespace standin {

namespace {

// Longer than any datagram of the protocol; the oversize fault sends this many bytes.
constexpr std::size_t OVERSIZE_BYTES = 9000;
// How often held replies are looked at: the service's clock may be a test's, moved from outside.
constexpr std::chrono::milliseconds PUMP_PERIOD{1};

std::string Frame(const std::string& id, const std::string& data) {
    messages::Event event;
    event.set_id(id);
    event.set_data(data);
    return event.SerializeAsString();
}

// This text is the key for sessions, counters and faults, so PeerOf has to build the same form:
// address, colon, port.
RoomService::Peer PeerText(const asio::ip::udp::endpoint& endpoint) {
    return endpoint.address().to_string() + ":" + std::to_string(endpoint.port());
}

} // namespace

// The socket, its thread and the timer that releases held replies.
class RoomService::Socket {
public:
    explicit Socket(RoomService& owner) : service(owner), socket(io), timer(io) {}
    // Ends the thread at once: replies still held are not sent.
    ~Socket() {
        // Stopping makes run() return without waiting for the timer or a receive; the join then
        // makes sure that no callback still uses this object.
        io.stop();
        if (thread.joinable())
            thread.join();
    }

    // Each step runs only if the one before succeeded, and the first error is the one reported.
    // The host must be a numeric address, since make_address looks up no names.
    Outcome<std::uint16_t> Bind(const std::string& host, std::uint16_t wantedPort) {
        std::error_code error;
        const asio::ip::address address = asio::ip::make_address(host, error);
        if (!error)
            socket.open(address.is_v4() ? asio::ip::udp::v4() : asio::ip::udp::v6(), error);
        if (!error)
            socket.bind({address, wantedPort}, error);
        if (error)
            return Outcome<std::uint16_t>::Failure("room service on " + host + ":" + std::to_string(wantedPort) + ": " +
                                                   error.message());
        // Asked from the socket and not taken from wantedPort: with port 0 the system picks a free
        // one.
        return socket.local_endpoint().port();
    }

    void Run() {
        // The receive and the timer are set up before the thread starts, as run() returns at once
        // when it has nothing to wait for.
        receive();
        tick();
        thread = std::thread([this] { io.run(); });
    }

    // On the service thread only (the pump calls it).
    void SendTo(const Peer& peer, const std::string& bytes) {
        // The last colon parts the port from the address; an IPv6 address has colons of its own.
        const std::size_t colon = peer.rfind(':');
        std::error_code error;
        const asio::ip::udp::endpoint to(asio::ip::make_address(peer.substr(0, colon), error),
                                         static_cast<std::uint16_t>(std::stoi(peer.substr(colon + 1))));
        if (!error)
            socket.send_to(asio::buffer(bytes), to, 0, error);
        if (error)
            spdlog::warn("standin rooms: send to {} failed: {}", peer, error.message());
    }

private:
    // One receive at a time. The buffer and the sender are reused, so the next one is started only
    // after the bytes have been copied out and handled.
    void receive() {
        socket.async_receive_from(asio::buffer(buffer), sender, [this](const std::error_code& error, std::size_t n) {
            if (error == asio::error::operation_aborted)
                return;
            if (!error)
                service.onDatagram(PeerText(sender), std::string(buffer.data(), n));
            // A client's closed port reports back as a failed receive here; the socket goes on.
            receive();
        });
    }
    // Armed again only after the work is done, so rounds do not overlap and a slow one merely
    // delays the next. The pump goes first, so what the tick hook queues leaves in a later round.
    void tick() {
        timer.expires_after(PUMP_PERIOD);
        timer.async_wait([this](const std::error_code& error) {
            if (error)
                return;
            service.pump(*this);
            service.tick();
            tick();
        });
    }

    // The io context is declared before the socket and the timer because both are built on it and
    // must be destroyed before it.
    RoomService& service;
    asio::io_context io;
    asio::ip::udp::socket socket;
    asio::steady_timer timer;
    // Larger than the biggest UDP payload, so no datagram is cut off on receipt.
    std::array<char, 65536> buffer{};
    asio::ip::udp::endpoint sender;
    std::thread thread;
};

Outcome<std::unique_ptr<RoomService>> RoomService::Start(StandinServer& http, Options options) {
    // A clock given in the options wins; otherwise both servers run on the same one and a test
    // moves them together.
    if (!options.clock)
        options.clock = &http.Clock();
    auto service = Start(std::move(options));
    // Only after a successful start, when Port() holds the port really bound.
    if (service)
        http.SetRoomEndpoint((*service)->options.host, (*service)->Port());
    return service;
}

Outcome<std::unique_ptr<RoomService>> RoomService::Start(Options options) {
    auto service = std::make_unique<RoomService>(Key{}, std::move(options));
    // Before Open, because that starts the thread and a datagram could arrive before the handlers
    // are in place.
    FriendInvites::Register(*service);
    if (Outcome<Done> opened = service->Open(); !opened)
        return Outcome<std::unique_ptr<RoomService>>::Failure(opened.Error());
    return service;
}

// The built-in handlers. On replaces them by id, and HandlerOf lets the newcomer keep the old one
// and pass requests on to it.
RoomService::RoomService(Key, Options startOptions) : options(std::move(startOptions)) {
    handlers["0414"] = [](RoomService& self, const Request& request) { self.onHeartbeat(request); };
    handlers["0409"] = [](RoomService& self, const Request& request) { self.onRoleAddress(request); };
    handlers["0401"] = [](RoomService& self, const Request& request) { self.onChampionEnter(request); };
    handlers["0408"] = [](RoomService& self, const Request& request) { self.onChampionReady(request); };
}

// The socket goes first: its destructor joins the thread, whose callbacks use the other members.
RoomService::~RoomService() { socket.reset(); }

// Binds before the thread starts, so a failure comes back to the caller with no thread running.
Outcome<Done> RoomService::Open() {
    socket = std::make_unique<Socket>(*this);
    Outcome<std::uint16_t> bound = socket->Bind(options.host, options.port);
    if (!bound)
        return Outcome<Done>::Failure(bound.Error());
    port = *bound;
    socket->Run();
    return Done{};
}

RoomService::Peer RoomService::PeerOf(std::uint16_t localPort, const std::string& host) {
    return host + ":" + std::to_string(localPort);
}

// Time for holds, starts and ticks comes from here, so a test clock moves them all; the pump timer
// alone runs on real time.
std::chrono::steady_clock::time_point RoomService::now() const {
    return options.clock ? options.clock->Now() : std::chrono::steady_clock::now();
}

// A request whose handler was already looked up still finishes with the old one.
void RoomService::On(const std::string& id, Handler handler) {
    std::lock_guard lock(mutex);
    handlers[id] = std::move(handler);
}

// Returns a copy, or an empty function that the caller must test before calling it.
RoomService::Handler RoomService::HandlerOf(const std::string& id) const {
    std::lock_guard lock(mutex);
    auto found = handlers.find(id);
    return found == handlers.end() ? Handler() : found->second;
}

void RoomService::OnTick(std::function<void(std::chrono::steady_clock::time_point)> hook) {
    std::lock_guard lock(mutex);
    tickHook = std::move(hook);
}

// The hook is copied so that it can run unlocked. A run that has already begun therefore goes on
// even if OnTick replaces the hook meanwhile.
void RoomService::tick() {
    std::function<void(std::chrono::steady_clock::time_point)> hook;
    {
        std::lock_guard lock(mutex);
        hook = tickHook;
    }
    if (hook)
        hook(now());
}

// Replaces the whole set for the role. Role 0 holds the faults for peers whose role has none of
// its own.
void RoomService::SetFaults(std::int64_t roleId, RoomFaults value) {
    std::lock_guard lock(mutex);
    faults[roleId] = value;
}

// Kept as bytes and handed out unchanged by onRoleAddress, ahead of the table and the champion
// rooms.
void RoomService::SetRoom(const messages::M0409_RoleAddressResp& snapshot) {
    std::lock_guard lock(mutex);
    rooms[snapshot.roomid()] = snapshot.SerializeAsString();
}

std::uint64_t RoomService::Received() const {
    std::lock_guard lock(mutex);
    return received;
}

// Counts datagrams and not replies, so duplicates and deliberately broken ones are included and
// dropped replies are not.
std::uint64_t RoomService::SentTo(const Peer& peer) const {
    std::lock_guard lock(mutex);
    auto found = sent.find(peer);
    return found == sent.end() ? 0 : found->second;
}

int RoomService::HeartbeatsOf(std::int64_t roleId) const {
    std::lock_guard lock(mutex);
    auto found = heartbeats.find(roleId);
    return found == heartbeats.end() ? 0 : found->second;
}

std::vector<std::string> RoomService::ReceivedIds() const {
    std::lock_guard lock(mutex);
    return receivedIds;
}

std::size_t RoomService::Sessions() const {
    std::lock_guard lock(mutex);
    return sessions.size();
}

// Replies whose time has come but which the pump has not sent yet; those still held back are left
// out.
std::size_t RoomService::DueReplies() const {
    std::lock_guard lock(mutex);
    const auto at = now();
    return static_cast<std::size_t>(
        std::count_if(outbox.begin(), outbox.end(), [at](const Outgoing& item) { return item.due <= at; }));
}

void RoomService::onDatagram(const Peer& from, const std::string& bytes) {
    handle(from, bytes);
    // Counted once handled, so that a test which saw the count also sees the replies queued.
    std::lock_guard lock(mutex);
    ++received;
}

void RoomService::handle(const Peer& from, const std::string& bytes) {
    messages::Event event;
    Handler handler;
    {
        std::lock_guard lock(mutex);
        if (!event.ParseFromString(bytes)) {
            spdlog::warn("standin rooms: dropped {} bytes from {} that are no envelope", bytes.size(), from);
            return;
        }
        // Noted before the handler is looked up, so ids that nobody handles are listed too.
        receivedIds.push_back(event.id());
        auto found = handlers.find(event.id());
        if (found == handlers.end()) {
            spdlog::warn("standin rooms: no handler for id {} from {}", event.id(), from);
            return;
        }
        handler = found->second;
    }
    // Called without the lock: handlers use Reply and the tables, which take it themselves.
    handler(*this, Request{from, event.id(), event.data()});
}

// Ties a role to the address it sends from. SendToRole depends on this, so a role must have sent a
// heartbeat before the service can reach it unasked.
void RoomService::onHeartbeat(const Request& request) {
    messages::M0414_HeartbeatReq beat;
    if (!beat.ParseFromString(request.data) || beat.roleid() <= 0) {
        spdlog::warn("standin rooms: dropped a heartbeat from {} without a role", request.from);
        return;
    }
    std::string kicked;
    {
        std::lock_guard lock(mutex);
        ++heartbeats[beat.roleid()];
        Session& session = sessions[beat.roleid()];
        // A new address alone is not another device: with the same sno and uuid it is the same
        // client on a new port, and the session just moves. An empty peer means the session was
        // created by the line above.
        const bool isAnotherDevice = !session.peer.empty() && session.peer != request.from &&
                                     (session.sno != beat.sno() || session.uuid != beat.uuid());
        if (isAnotherDevice)
            kicked = session.peer;
        session = {request.from, beat.sno(), beat.uuid()};
    }
    if (!kicked.empty())
        Reply(kicked, "0414", {}); // role id 0: signed in elsewhere
    // Silence holds back only the answer; the heartbeat is already counted and the session is up
    // to date.
    if (faultsOf(request.from).isSilent)
        return;
    messages::M0414_HeartbeatResp answer;
    answer.set_roleid(beat.roleid());
    Reply(request.from, "0414", answer.SerializeAsString());
}

// Tries the stored snapshot, then the table, then the champion rooms, and takes the first that
// knows the id. A room unknown to all three is answered as over, with state -1, so the client does
// get a reply.
void RoomService::onRoleAddress(const Request& request) {
    messages::M0409_RoleAddressReq asked;
    if (!asked.ParseFromString(request.data)) {
        spdlog::warn("standin rooms: dropped an undecodable 0409 from {}", request.from);
        return;
    }
    std::string answer;
    {
        std::lock_guard lock(mutex);
        if (auto found = rooms.find(asked.roomid()); found != rooms.end())
            answer = found->second;
    }
    if (std::optional<RoomTable::Room> room = table.Find(asked.roomid()); answer.empty() && room)
        answer = RoomTable::AddressOf(*room, now()).SerializeAsString();
    if (answer.empty())
        answer = championAddress(asked.roomid());
    if (answer.empty()) {
        messages::M0409_RoleAddressResp over;
        over.set_roomid(asked.roomid());
        over.set_roomstate(-1);
        answer = over.SerializeAsString();
    }
    Reply(request.from, "0409", answer);
}

std::string RoomService::championAddress(const std::string& roomId) const {
    std::lock_guard lock(mutex);
    auto room = std::find_if(champions.begin(), champions.end(),
                             [&roomId](const ChampionRoom& each) { return each.id == roomId; });
    if (room == champions.end())
        return {};
    messages::M0409_RoleAddressResp address;
    address.set_success("1");
    address.set_roomid(room->id);
    const bool isFull = room->members.size() >= static_cast<std::size_t>(championSize);
    // 3 once started, 2 when full but not all ready, 0 while places are free.
    address.set_roomstate(room->startTimestamp != 0 ? 3 : isFull ? 2 : 0);
    address.set_starttimestamp(room->startTimestamp);
    if (room->startTimestamp != 0) {
        const std::int64_t nowMs =
            std::chrono::duration_cast<std::chrono::milliseconds>(now().time_since_epoch()).count();
        // The start is set 1 ms ahead of the clock, so a question in the same millisecond would
        // give -1; it is raised to 0.
        address.set_gametime(std::max<std::int64_t>(0, nowMs - room->startTimestamp));
    }
    for (std::int64_t member : room->members)
        *address.add_role() = championMember(member);
    return address.SerializeAsString();
}

messages::SimpleRoomRoleInfo RoomService::championMember(std::int64_t roleId) {
    messages::SimpleRoomRoleInfo info;
    info.set_roleid(roleId);
    info.set_rolename("rider-" + std::to_string(roleId));
    info.set_wdirection(90);
    info.set_wlevel(2);
    return info;
}

void RoomService::SetChampionSize(int riders) {
    std::lock_guard lock(mutex);
    // At least 1: with 0 even an empty room would count as full.
    championSize = std::max(1, riders);
}

std::string RoomService::ChampionRoomOf(std::int64_t roleId) const {
    std::lock_guard lock(mutex);
    for (const ChampionRoom& room : champions)
        if (std::find(room.members.begin(), room.members.end(), roleId) != room.members.end())
            return room.id;
    return {};
}

// Leaves only a room that still has free places; a full one keeps its members, as they may have
// been told that it is complete. A room left empty stays and is filled by the next entries.
void RoomService::LeaveChampion(std::int64_t roleId) {
    std::lock_guard lock(mutex);
    for (ChampionRoom& room : champions)
        if (room.members.size() < static_cast<std::size_t>(championSize))
            std::erase(room.members, roleId);
}

// 0 both for an unknown room and for one that has not started.
std::int64_t RoomService::ChampionStartOf(const std::string& roomId) const {
    std::lock_guard lock(mutex);
    for (const ChampionRoom& room : champions)
        if (room.id == roomId)
            return room.startTimestamp;
    return 0;
}

// True means that a session was found and the reply handed on; a fault may still drop it.
bool RoomService::SendToRole(std::int64_t roleId, const std::string& id, const std::string& data) {
    Peer peer;
    {
        std::lock_guard lock(mutex);
        auto found = sessions.find(roleId);
        if (found == sessions.end())
            return false;
        peer = found->second.peer;
    }
    // After the lock is released, since Reply takes it again.
    Reply(peer, id, data);
    return true;
}

void RoomService::toMembers(const std::vector<std::int64_t>& members, const std::string& id, const std::string& data) {
    for (std::int64_t member : members)
        if (!SendToRole(member, id, data))
            spdlog::warn("standin rooms: member {} has no session for {}", member, id);
}

// Fills the last room until it is full and then opens another. With a size of 2, roles 11 and 12
// share "champion-1" and role 13 opens "champion-2".
void RoomService::onChampionEnter(const Request& request) {
    messages::M0401_RoomEnterReq asked;
    if (!asked.ParseFromString(request.data) || asked.roleid() <= 0) {
        spdlog::warn("standin rooms: dropped a 0401 from {} without a role", request.from);
        return;
    }
    messages::M0401_RoomEnterResp answer;
    messages::M0407_RoomOkResp complete;
    std::vector<std::int64_t> members;
    {
        std::lock_guard lock(mutex);
        const bool isFull =
            champions.empty() || champions.back().members.size() >= static_cast<std::size_t>(championSize);
        if (isFull)
            champions.push_back({"champion-" + std::to_string(champions.size() + 1), {}, {}, 0});
        ChampionRoom& room = champions.back();
        // A repeated request of a rider already waiting is answered again, not counted twice.
        if (std::find(room.members.begin(), room.members.end(), asked.roleid()) == room.members.end())
            room.members.push_back(asked.roleid());
        answer.set_roomid(room.id);
        answer.set_rolematchtime(CHAMPION_MATCH_SECONDS);
        complete.set_roomid(room.id);
        for (std::int64_t member : room.members) {
            const messages::SimpleRoomRoleInfo info = championMember(member);
            *answer.add_role() = info;
            *complete.add_role() = info;
        }
        // Copied only when the room is full; an empty list below means that no "0407" is due.
        if (room.members.size() == static_cast<std::size_t>(championSize))
            members = room.members;
    }
    // Queued before the "0407", so that without faults the last rider learns its room before
    // hearing that it is complete.
    Reply(request.from, "0401", answer.SerializeAsString());
    if (!members.empty())
        toMembers(members, "0407", complete.SerializeAsString());
}

void RoomService::onChampionReady(const Request& request) {
    messages::M0408_RoleReadyReq asked;
    if (!asked.ParseFromString(request.data)) {
        spdlog::warn("standin rooms: dropped an undecodable 0408 from {}", request.from);
        return;
    }
    // Friend-race and team rooms use the same message id but live in the table, so they are sorted
    // out before the champion rooms are searched.
    if (table.Find(asked.roomid())) {
        onTableReady(asked, request.from);
        return;
    }
    messages::M0403_RoomStartResp start;
    std::vector<std::int64_t> members;
    {
        std::lock_guard lock(mutex);
        auto room = std::find_if(champions.begin(), champions.end(),
                                 [&asked](const ChampionRoom& each) { return each.id == asked.roomid(); });
        if (room == champions.end() ||
            std::find(room->members.begin(), room->members.end(), asked.roleid()) == room->members.end()) {
            spdlog::warn("standin rooms: a 0408 from {} for no room of its role", request.from);
            return;
        }
        // Listed once only; a repeated "0408" would otherwise stand in for a rider who is not
        // ready, as the counts are compared below.
        if (std::find(room->ready.begin(), room->ready.end(), asked.roleid()) == room->ready.end())
            room->ready.push_back(asked.roleid());
        // True for one request only, because startTimestamp is set right after it; later ready
        // messages get just their answer.
        const bool isStarting = room->startTimestamp == 0 && room->ready.size() == room->members.size() &&
                                room->members.size() == static_cast<std::size_t>(championSize);
        if (isStarting) {
            room->startTimestamp =
                std::chrono::duration_cast<std::chrono::milliseconds>(now().time_since_epoch()).count() + 1;
            start.set_roomid(room->id);
            start.set_timestamp(room->startTimestamp);
            members = room->members;
        }
    }
    messages::M0408_RoleReadyResp answer;
    answer.set_success("1");
    Reply(request.from, "0408", answer.SerializeAsString());
    if (!members.empty())
        toMembers(members, "0403", start.SerializeAsString());
}

void RoomService::onTableReady(const messages::M0408_RoleReadyReq& asked, const Peer& from) {
    bool isMember = false;
    bool isStarting = false;
    // A copy taken inside Change, so that the message can be built and sent after the change is
    // finished.
    RoomTable::Room started;
    table.Change(asked.roomid(), [&](RoomTable::Room& room) {
        RoomTable::Member* member = room.Find(asked.roleid());
        // Leaves isMember false, so a stranger and a room that is no longer formed both end in the
        // warning below.
        if (!member || room.state != RoomTable::FORMED)
            return;
        isMember = true;
        member->isReady = true;
        isStarting = std::all_of(room.members.begin(), room.members.end(),
                                 [](const RoomTable::Member& each) { return each.isReady; });
        if (isStarting) {
            room.state = RoomTable::RACING;
            room.startTimestamp = RoomTable::Milliseconds(now()) + 1;
            started = room;
        }
    });
    if (!isMember) {
        spdlog::warn("standin rooms: a 0408 from {} for no formed room of its role", from);
        return;
    }
    messages::M0408_RoleReadyResp answer;
    answer.set_success("1");
    Reply(from, "0408", answer.SerializeAsString());
    if (!isStarting)
        return;
    messages::M0403_RoomStartResp start;
    start.set_roomid(started.id);
    start.set_timestamp(started.startTimestamp);
    ToRoom(started, "0403", start.SerializeAsString());
}

void RoomService::ToRoom(const RoomTable::Room& room, const std::string& id, const std::string& data) {
    std::vector<std::int64_t> members;
    for (const RoomTable::Member& member : room.members)
        if (!member.isBot)
            members.push_back(member.roleId);
    toMembers(members, id, data);
}

// Tickers run on the service thread at each pump, without the lock, and there is no call here to
// remove one.
void RoomService::AddTicker(std::function<void()> ticker) {
    std::lock_guard lock(mutex);
    tickers.push_back(std::move(ticker));
}

// Finds the role by its address. A peer without a session, or whose roles have no faults set, gets
// those of role 0, and no faults at all if there are none.
RoomFaults RoomService::faultsOf(const Peer& peer) const {
    std::lock_guard lock(mutex);
    for (const auto& [roleId, session] : sessions) {
        if (session.peer != peer)
            continue;
        if (auto own = faults.find(roleId); own != faults.end())
            return own->second;
    }
    auto every = faults.find(0);
    return every == faults.end() ? RoomFaults{} : every->second;
}

// Puts one reply through the receiver's faults and into the outbox; nothing is sent here, so any
// thread may call it.
void RoomService::Reply(const Peer& to, const std::string& id, const std::string& data) {
    const RoomFaults fault = faultsOf(to);
    std::chrono::milliseconds hold = fault.latency;
    int extra = fault.duplicates;
    {
        std::lock_guard lock(mutex);
        // Counted for each peer apart, so one client's traffic does not shift another's pattern.
        // With 0.25 every fourth reply goes, together with its copies and the broken datagrams
        // that would have come before it.
        if (drops[to].Drops(fault.dropRate))
            return;
        if (copies[to].Drops(fault.duplicateRate))
            ++extra;
        // Even counts are held, so the first reply is late and the second can overtake it. Dropped
        // replies are not counted.
        if (fault.reorderDelay.count() > 0 && repliesTo[to]++ % 2 == 0)
            hold += fault.reorderDelay;
    }
    if (fault.sendsMalformed) {
        const std::string whole = Frame(id, data);
        // Half the envelope and one stray byte: a 40-byte frame becomes 21 bytes. It waits for the
        // latency only, so a reordered reply may come long after it.
        queue(to, whole.substr(0, whole.size() / 2) + std::string(1, '\xFF'), fault.latency);
    }
    if (fault.sendsUnknownId)
        queue(to, Frame("0406", data), fault.latency);
    if (fault.sendsZeroByte)
        queue(to, std::string(), fault.latency);
    if (fault.sendsOversize)
        queue(to, Frame(id, std::string(OVERSIZE_BYTES, 'x')), fault.latency);
    const std::string frame = Frame(id, data);
    // Extra copies come on top of the reply itself: 2 extra make three datagrams, all due after
    // the same hold.
    for (int copy = 0; copy <= extra; ++copy)
        queue(to, frame, hold);
}

void RoomService::queue(const Peer& to, std::string bytes, std::chrono::milliseconds hold) {
    std::lock_guard lock(mutex);
    // The running number keeps replies with the same due time in the order they were queued.
    outbox.push_back({now() + hold, ++outOrder, to, std::move(bytes)});
}

void RoomService::pump(Socket& out) {
    std::vector<std::function<void()>> due;
    {
        std::lock_guard lock(mutex);
        due = tickers;
    }
    // Before send, so that a reply queued by a ticker without a hold leaves in this same round.
    for (const auto& ticker : due)
        ticker();
    send(out);
}

void RoomService::send(Socket& out) {
    // Sent under the lock, so that no reader sees a reply neither held nor counted as sent.
    std::lock_guard lock(mutex);
    const auto at = now();
    // Moves the due replies to the front, where they are taken out in one piece; the held ones
    // stay for a later round.
    auto firstLater =
        std::stable_partition(outbox.begin(), outbox.end(), [at](const Outgoing& item) { return item.due <= at; });
    std::vector<Outgoing> due(std::make_move_iterator(outbox.begin()), std::make_move_iterator(firstLater));
    outbox.erase(outbox.begin(), firstLater);
    // By due time first, since one round may release replies with different holds: one due at 110
    // goes before one due at 150 even if it was queued later.
    std::sort(due.begin(), due.end(),
              [](const Outgoing& a, const Outgoing& b) { return a.due != b.due ? a.due < b.due : a.order < b.order; });
    for (const Outgoing& item : due) {
        out.SendTo(item.to, item.bytes);
        // Counted even when the send failed, as SendTo only logs an error.
        ++sent[item.to];
    }
}

} // namespace standin
