/*
 * Keeps one UDP connection to the room service going. A reconnect loop opens a socket when there
 * is none and the network is reachable, and a heartbeat loop counts unanswered ticks and closes a
 * silent one. Outgoing messages are wrapped in an envelope with their id; incoming items are
 * drained from a shared inbox in each frame, checked against the socket in place, read through a
 * table of ids and raised as typed events. Closing is the one way out of a kick-off, and it leaves
 * reopening to the loop. Run starts both loops, and heartbeats also need a source of identity that
 * gives a positive role id.
 */
#include "rooms/UDPClient.h"

#include <array>
#include <exception>

#include <asio/ip/udp.hpp>
#include <fmt/format.h>

#include "platform/android/DeviceInfo.h"
#include "platform/core/Application.h"
#include "platform/core/Awaitables.h"
#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/log/Trace.h"
#include "rooms/PackCodec.h"
#include "rooms/RoomInbox.h"
#include "rooms/RoomSocket.h"

namespace {

// One row of the table of ids: the server's message type under the id and the event it raises.
struct Route {
    std::string_view id;
    // Points at the generated type's default instance, a static object, so the row owns nothing.
    // Read hands it to the codec to name the type to parse.
    const google::protobuf::Message* prototype;
    void (*raise)(const google::protobuf::Message&);
};

// The event is a template argument, so the lambda captures nothing and fits a plain function
// pointer. Its cast relies on the message having been read with the prototype of the same row.
template<typename T, Event<const T&>& event> constexpr Route RouteOf(std::string_view id) {
    return {id, &T::default_instance(),
            [](const google::protobuf::Message& msg) { event.Raise(static_cast<const T&>(msg)); }};
}

const std::array<Route, 17>& Routes() {
    using namespace Messages;
    // Keep the array size equal to the number of rows: too many do not compile, but a missing one
    // would leave a row with an empty id and null pointers, which a datagram without an id would
    // match. Ids that are not listed, such as 0402, are reported by Read as NotFound.
    static const std::array<Route, 17> routes = {
        RouteOf<M0400_RoomCadenceResp, UDPClient::onRoomCadence>("0400"),
        RouteOf<M0401_RoomEnterResp, UDPClient::onRoomEnter>("0401"),
        RouteOf<M0403_RoomStartResp, UDPClient::onRoomStart>("0403"),
        RouteOf<M0404_RoomOverResp, UDPClient::onRoomOver>("0404"),
        RouteOf<M0407_RoomOkResp, UDPClient::onRoomOK>("0407"),
        RouteOf<M0408_RoleReadyResp, UDPClient::onRoleReady>("0408"),
        RouteOf<M0409_RoleAddressResp, UDPClient::onRoleAddress>("0409"),
        RouteOf<M0410_PkResp, UDPClient::onPk>("0410"),
        RouteOf<M0411_AcceptPkTimeoutResp, UDPClient::onAcceptPkTimeout>("0411"),
        RouteOf<M0412_RefusePkResp, UDPClient::onRefusePk>("0412"),
        RouteOf<M0413_PkOverResp, UDPClient::onPkOver>("0413"),
        RouteOf<M0414_HeartbeatResp, UDPClient::onHeartbeat>("0414"),
        RouteOf<M0415_NoticePkResp, UDPClient::onNoticePk>("0415"),
        RouteOf<M0416_CancelPkResp, UDPClient::onCancelPk>("0416"),
        RouteOf<M0417_RoleOverResp, UDPClient::onRoleOver>("0417"),
        RouteOf<M0418_RoomCancelResp, UDPClient::onRoomCancel>("0418"),
        RouteOf<M0419_RoomInfoResp, UDPClient::onRoomInfo>("0419"),
    };
    return routes;
}

// An id as the log may show it: printable ASCII kept, every other byte as \xNN, and cut short,
// since it is whatever a peer wrote.
std::string Printable(std::string_view id) {
    constexpr std::size_t SHOWN = 16;
    std::string shown;
    for (std::size_t i = 0; i < id.size() && i < SHOWN; ++i) {
        // Without the cast, a byte such as 0xe4 would be negative where char is signed and would
        // be formatted as a negative number.
        const auto byte = static_cast<unsigned char>(id[i]);
        // The backslash is escaped too, as \x5c, so that an id containing the text \x0a cannot be
        // mistaken for one containing a line feed.
        if (byte >= 0x20 && byte < 0x7f && byte != '\\')
            shown += static_cast<char>(byte);
        else
            shown += fmt::format("\\x{:02x}", byte);
    }
    // The length shown is that of the whole id: 20 bytes give the first 16 and then "... (20
    // bytes)".
    if (id.size() > SHOWN)
        shown += fmt::format("... ({} bytes)", id.size());
    return shown;
}

const Route* FindRoute(std::string_view id) {
    for (const Route& route : Routes())
        if (route.id == id)
            return &route;
    return nullptr;
}

} // namespace

// One inbox serves every socket of this client, so it exists before the first one opens and can be
// used without a null check.
UDPClient::UDPClient() : msgQueue(std::make_shared<RoomInbox>()) {}

// Defined here because the header only forward-declares RoomWorker, and the unique_ptr to it needs
// the complete type to destroy it.
UDPClient::~UDPClient() = default;

void UDPClient::Awake() {
    SingletonBehaviour<UDPClient>::Awake();
    gameObject().DontDestroyOnLoad();
    status = SocketStatus::None;
    // The heartbeat event is static and outlives this object, and the callback captures this, so
    // the subscription has to be cleared in OnDestroy.
    subscriptions.Add(
        onHeartbeat.Subscribe([this](const Messages::M0414_HeartbeatResp& reply) { OnHeartbeat(reply); }));
    subscriptions.Add(Application::OnPause().Subscribe([this](bool isPaused) { onPause(isPaused); }));
}

void UDPClient::OnDestroy() {
    SingletonBehaviour<UDPClient>::OnDestroy();
    CloseSocket();
    subscriptions.Clear();
}

// The endpoint is stored before closing, so listeners of onSocketClose already see the new one.
// Without a socket this only stores it, and OpenSocket reads it at its next attempt.
void UDPClient::Select(std::string roomHost, std::uint16_t roomPort) {
    host = std::move(roomHost);
    port = roomPort;
    CloseSocket();
}

// The flag is not reset anywhere, because a second pair of loops would double the heartbeats and
// count misses twice as fast.
void UDPClient::Run() {
    if (running)
        return;
    running = true;
    StartCoroutine(CheckNetWork());
    StartCoroutine(Ping());
}

bool UDPClient::IsOnline() const {
    return status == SocketStatus::Connected &&
           android::DeviceInfo::Reachability() != android::NetworkReachability::NotReachable;
}

bool UDPClient::IsOpening() const {
    return running && status != SocketStatus::Connected &&
           android::DeviceInfo::Reachability() != android::NetworkReachability::NotReachable;
}

std::uint16_t UDPClient::LocalPort() const { return socket ? socket->LocalPort() : 0; }

std::uint64_t UDPClient::ArrivedDatagrams() const { return socket ? socket->Received() : 0; }

std::size_t UDPClient::QueuedItems() const { return msgQueue->Size(); }

// Until a source is set this gives the default identity with role id -1, which keeps canBeat
// false.
RoomIdentity UDPClient::whoAmI() const { return identity ? identity() : RoomIdentity{}; }

bool UDPClient::canBeat() const { return whoAmI().roleId > 0 && !kickOff; }

// The kind of time is passed by value when the wait begins, so a change through CountRealTime
// takes effect from the next wait on.
Task UDPClient::Wait(float seconds, bool isRealTime) {
    if (isRealTime)
        co_await WaitForRealTime(std::chrono::milliseconds(static_cast<std::int64_t>(seconds * 1000)));
    else
        co_await WaitForSeconds(seconds);
}

// It waits before it looks, so the first socket opens about one second after Run, and a closed one
// is replaced at the next check.
Task UDPClient::CheckNetWork() {
    while (true) {
        // Real time when the application asks: with the service down, one socket a second at most.
        co_await Wait(RECONNECT_SECONDS, isRealTime);
        if (!socket && status != SocketStatus::Connecting &&
            android::DeviceInfo::Reachability() != android::NetworkReachability::NotReachable)
            OpenSocket();
    }
}

Task UDPClient::Ping() {
    Messages::M0414_HeartbeatReq request;
    if (!canBeat())
        co_await WaitUntil([this] { return canBeat(); });
    while (true) {
        co_await Wait(INTERVAL, isRealTime);
        // Checked again because the account may have signed out or been kicked off during the
        // wait. While this blocks, no misses are counted.
        if (!canBeat())
            co_await WaitUntil([this] { return canBeat(); });
        const RoomIdentity self = whoAmI();
        request.set_roleid(self.roleId);
        request.set_uuid(self.uuid);
        request.set_sno(self.sno);
        // The miss is counted before sending, and a reply sets the count back to 0. With a limit
        // of 6, ticks one to five after a reply bring it to 5 and send, and the sixth closes the
        // socket, so some 15 to 18 seconds of silence are tolerated. Closing does not reset the
        // count.
        if (++delay >= MAX_MISSED)
            CloseSocket();
        else
            Send("0414", request);
    }
}

// Resolves the host in a blocking call on the calling thread, then starts the connect. The outcome
// arrives later as an inbox item, and the status stays Connecting until Update handles it. An
// exception puts the status back to None, so the reconnect check tries again.
void UDPClient::OpenSocket() {
    if (status == SocketStatus::Connecting || status == SocketStatus::Connected)
        return;
    status = SocketStatus::Connecting;
    Log::Info("UDPClient::OpenSocket");
    try {
        asio::io_context resolving;
        asio::ip::udp::resolver resolver(resolving);
        const asio::ip::udp::resolver::results_type found = resolver.resolve(host, std::to_string(port));
        if (found.empty()) {
            Log::Error("UDPClient: {} has no address", host);
            status = SocketStatus::None;
            return;
        }
        asio::ip::udp::endpoint chosen = found.begin()->endpoint();
        // The first IPv4 address wins; the first result of any kind is the fallback.
        for (const auto& entry : found) {
            if (entry.endpoint().address().is_v4()) {
                chosen = entry.endpoint();
                break;
            }
        }
        Log::Info("UDP Remote: {}:{}", chosen.address().to_string(), port);
        if (!worker)
            worker = std::make_unique<RoomWorker>();
        // The growing number becomes the socket's id, by which Update tells its items from those
        // an earlier socket left in the same inbox.
        socket = std::make_shared<RoomSocket>(worker->Io(), msgQueue, ++socketCount, chosen);
        isAnswered = false;
        connectBeat = Messages::M0414_HeartbeatReq();
        socket->Connect();
    } catch (const std::exception& e) {
        Log::Error("UDPClient: cannot open a socket to {}:{}: {}", host, port, e.what());
        socket.reset();
        status = SocketStatus::None;
    }
}

void UDPClient::onConnect() {
    Log::Info("UDPClient::onConnect");
    Log::Warn("Socket Error: {}:{}, {}", socket->Peer().address().to_string(), socket->Peer().port(),
              socket->LocalPort() != 0);
    // Has to come before the heartbeat, since Send drops frames in any other state.
    status = SocketStatus::Connected;
    if (const RoomIdentity self = whoAmI(); self.roleId > 0) {
        connectBeat.set_uuid(self.uuid);
        connectBeat.set_roleid(self.roleId);
        connectBeat.set_sno(self.sno);
        Send("0414", connectBeat);
    }
    onSocketOpen.Raise();
    // A listener of onSocketOpen may have closed the socket, for instance through Select, so the
    // pointer is tested again.
    if (socket)
        socket->StartReceiving();
}

void UDPClient::Send(const std::string& id, const google::protobuf::Message& msg) {
    if (status != SocketStatus::Connected || !socket || kickOff)
        return;
    Log::Info("<color=cyan>UDPClient::Send: id={}, data={}</color>", id, PackCodec::LogText(msg));
    std::string frame = Serialize(id, msg);
    if (frame.empty())
        Log::Error("{} {}", id, PackCodec::LogText(msg));
    socket->Send(std::move(frame));
    ++sentFrames;
}

// Also runs for a socket that never finished connecting, so onSocketClose can be raised without an
// onSocketOpen before it. The socket and status are cleared before the event, while kickOff is
// cleared after it, so listeners can still ask whether a kick-off came first.
void UDPClient::CloseSocket() {
    if (!socket)
        return;
    Log::Info("UDPClient::CloseSocket");
    socket->Close();
    socket.reset();
    status = SocketStatus::None;
    // Logged only if the service had answered, which pairs this line with the "room connected" one
    // in dispatch.
    if (isAnswered)
        Trace::Line("room connection lost");
    isAnswered = false;
    onSocketClose.Raise();
    kickOff = false;
}

void UDPClient::Update() {
    // A budget per frame: however fast datagrams come, the frame ends and the rest wait.
    for (int handled = 0; handled < MAX_ITEMS_PER_FRAME; ++handled) {
        // With 600 items waiting, three frames take 256, 256 and 88.
        std::optional<RoomInbox::Item> item = msgQueue->Take();
        if (!item)
            return;
        // Worked out anew for each item, because handling the one before may have closed the
        // socket.
        const bool isCurrent = socket && item->socketId == socket->Id();
        switch (item->kind) {
        case RoomInbox::Kind::Connected:
            if (isCurrent)
                onConnect();
            break;
        case RoomInbox::Kind::Failed:
            if (isCurrent) {
                ++socketFailures;
                CloseSocket();
            }
            break;
        case RoomInbox::Kind::Datagram:
            // Only the connection in place may speak: a closed socket's late reply must not
            // kick off, or answer for, the one that replaced it.
            if (!isCurrent) {
                Log::Warn("UDPClient: dropped a datagram of {} bytes from a closed socket", item->bytes.size());
                break;
            }
            if (!dispatch(item->bytes))
                return;
            break;
        }
    }
}

bool UDPClient::dispatch(const std::string& datagram) {
    Result<RoomPacket> packet = Read(datagram);
    if (!packet) {
        // Dropped, and the draining goes on: junk must not hold back the replies behind it.
        if (packet.error().kind == Error::Kind::NotFound)
            Log::Warn("Unkonwn Pack: {}", Printable(packet.error().message));
        else
            Log::Error("UDPClient: dropped a datagram of {} bytes: {}", datagram.size(), packet.error().message);
        return true;
    }
    Log::Info("<color=green>UDPClient::Receive id={}, data={}</color>", packet->id,
              PackCodec::LogText(*packet->message));
    if (!isAnswered && (packet->id == "0414" || packet->id == "0409")) {
        isAnswered = true;
        Trace::Linef("room connected {}:{}", host, port);
    }
    // This reply counts as a sign of life too; 0414 resets the count in OnHeartbeat, which hears
    // it through the event raised below.
    if (packet->id == "0409")
        delay = 0;
    try {
        // The lookup cannot give null here, since Read succeeds only for ids in the table.
        FindRoute(packet->id)->raise(*packet->message);
    } catch (const std::exception& e) {
        // A broken listener is ours, not the peer's: the frame ends and the rest follow in the next ones.
        Log::Error("UDPClient: a listener of {} failed: {}", packet->id, e.what());
        return false;
    }
    return true;
}

// A reply with role id 0 is the kick-off: from then on Send drops frames and Ping stops beating
// until CloseSocket clears the flag.
void UDPClient::OnHeartbeat(const Messages::M0414_HeartbeatResp& reply) {
    delay = 0;
    if (reply.roleid() == 0)
        kickOff = true;
}

// Resuming needs no work here, as the reconnect check finds the socket gone and opens another.
void UDPClient::onPause(bool isPaused) {
    if (!isPaused)
        return;
    Log::Info("进入后台");
    CloseSocket();
}

std::string UDPClient::Serialize(const std::string& id, const google::protobuf::Message& msg) {
    Messages::Event event;
    event.set_id(id);
    event.set_data(PackCodec::Serializebytestring(msg));
    return PackCodec::Serialize(event);
}

Result<Messages::Event> UDPClient::Deserialize(std::string_view datagram) {
    return PackCodec::DeserializeReal<Messages::Event>(datagram);
}

// Reads in two steps: the envelope gives the id, and the id's row gives the type for the inner
// bytes. The NotFound error carries the bare id as its message, which dispatch prints in escaped
// form.
Result<RoomPacket> UDPClient::Read(std::string_view datagram) {
    Result<Messages::Event> event = Deserialize(datagram);
    if (!event)
        return event.error();
    const Route* route = FindRoute(event->id());
    if (!route)
        return Error::NotFound(event->id());
    Result<std::unique_ptr<google::protobuf::Message>> inner =
        PackCodec::DeserializeReal(*route->prototype, event->data());
    if (!inner)
        return Error::BadData(event->id() + ": " + inner.error().message);
    return RoomPacket{event->id(), std::move(*inner)};
}
