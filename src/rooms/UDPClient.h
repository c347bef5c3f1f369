#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include <google/protobuf/message.h>

#include "base/SingletonBehaviour.h"
#include "platform/core/Event.h"
#include "platform/core/Result.h"
#include "platform/core/Task.h"
#include "rooms/Messages.h"

class RoomInbox;
class RoomSocket;
class RoomWorker;

// Who the heartbeat speaks for: the account's role id (-1 signed out), its uuid and the device
// number. Handed down by the shell, which knows the account.
struct RoomIdentity {
    std::int64_t roleId = -1;
    std::string uuid;
    std::string sno;
};

// One received datagram read whole: its message id and the server message that the id names.
struct RoomPacket {
    std::string id;
    std::unique_ptr<google::protobuf::Message> message;
};

// The room client: the one UDP connection to the room service, a single-instance service kept
// across scene loads. A worker thread only appends received datagrams and socket notices to a
// locked queue; the main loop drains it every frame and raises one event per message.
class UDPClient final : public SingletonBehaviour<UDPClient> {
public:
    enum class SocketStatus { None = 0, Connecting = 1, Connected = 2, Closed = 3 };

    static constexpr float INTERVAL = 3.0f;          // seconds between heartbeat ticks
    static constexpr std::int32_t MAX_MISSED = 6;    // the tick that closes the socket
    static constexpr float RECONNECT_SECONDS = 1.0f; // between two reconnect checks
    static constexpr std::uint16_t DEFAULT_PORT = 10001;
    // Real seconds a room action may wait for a connection that is still opening: the reconnect
    // check's second and then some, for a loaded machine.
    static constexpr float OPEN_BOUND_SECONDS = 10.0f;
    // Inbox items handled in one frame at most; the rest wait for the next frames.
    static constexpr int MAX_ITEMS_PER_FRAME = 256;

    UDPClient();
    ~UDPClient() override;

    // Stores the room service's endpoint and closes the current socket; the reconnect check
    // opens a socket to the new endpoint later.
    void Select(std::string host, std::uint16_t port);
    // Closes the socket when there is one and raises onSocketClose.
    void CloseSocket();
    // Starts the reconnect check and the heartbeat, once for the client's life.
    void Run();
    // Sends one frame; dropped without a word when not connected or kicked off.
    void Send(const std::string& id, const google::protobuf::Message& msg);
    void SetIdentity(std::function<RoomIdentity()> source) { identity = std::move(source); }
    // The waits towards the room service (reconnect checks, heartbeat ticks and so the miss
    // count, the rides' samples) count real time (Clocks::RealNow) instead of game time: the
    // application sets it, so that a fast run neither floods the service nor gives up on it.
    void CountRealTime(bool isReal) { isRealTime = isReal; }
    bool CountsRealTime() const { return isRealTime; }

    bool IsOnline() const;
    // Not online yet, but a connection is to come: the client runs and the network is reachable.
    bool IsOpening() const;
    const std::string& Host() const { return host; }
    std::uint16_t Port() const { return port; }
    bool IsRunning() const { return running; }
    bool HasSocket() const { return socket != nullptr; }
    SocketStatus Status() const { return status; }
    bool IsKickedOff() const { return kickOff; }
    // The room service has answered on the current socket.
    bool IsAnswered() const { return isAnswered; }
    // Sockets closed by a failed send or receive (nothing listening, among others) in the client's life.
    std::uint64_t SocketFailures() const { return socketFailures; }
    std::int32_t Delay() const { return delay; }
    // The current socket's local port (0 without one, or before its connect has run).
    std::uint16_t LocalPort() const;
    // Datagrams of the room service that reached the current socket, and items waiting to be handled.
    std::uint64_t ArrivedDatagrams() const;
    std::size_t QueuedItems() const;
    // Frames handed to a socket in the client's life.
    std::uint64_t SentFrames() const { return sentFrames; }

    // The frame of one message: the bare envelope {id, the bare inner message}.
    static std::string Serialize(const std::string& id, const google::protobuf::Message& msg);
    static Result<Messages::Event> Deserialize(std::string_view datagram);
    // Reads a whole datagram by the table of ids; an id outside it fails with NotFound.
    static Result<RoomPacket> Read(std::string_view datagram);

    static inline Event<const Messages::M0414_HeartbeatResp&> onHeartbeat;
    static inline Event<> onSocketOpen;
    static inline Event<> onSocketClose;
    static inline Event<const Messages::M0400_RoomCadenceResp&> onRoomCadence;
    static inline Event<const Messages::M0401_RoomEnterResp&> onRoomEnter;
    static inline Event<const Messages::M0403_RoomStartResp&> onRoomStart;
    static inline Event<const Messages::M0404_RoomOverResp&> onRoomOver;
    static inline Event<const Messages::M0407_RoomOkResp&> onRoomOK;
    static inline Event<const Messages::M0408_RoleReadyResp&> onRoleReady;
    static inline Event<const Messages::M0409_RoleAddressResp&> onRoleAddress;
    static inline Event<const Messages::M0410_PkResp&> onPk;
    static inline Event<const Messages::M0411_AcceptPkTimeoutResp&> onAcceptPkTimeout;
    static inline Event<const Messages::M0412_RefusePkResp&> onRefusePk;
    static inline Event<const Messages::M0413_PkOverResp&> onPkOver;
    static inline Event<const Messages::M0415_NoticePkResp&> onNoticePk;
    static inline Event<const Messages::M0416_CancelPkResp&> onCancelPk;
    static inline Event<const Messages::M0417_RoleOverResp&> onRoleOver;
    static inline Event<const Messages::M0418_RoomCancelResp&> onRoomCancel;
    static inline Event<const Messages::M0419_RoomInfoResp&> onRoomInfo;

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    Task CheckNetWork();
    // A wait of the client's kind of time.
    static Task Wait(float seconds, bool isRealTime);
    Task Ping();
    void OpenSocket();
    void onConnect();
    // False when a listener failed, which ends this frame's draining.
    bool dispatch(const std::string& datagram);
    void OnHeartbeat(const Messages::M0414_HeartbeatResp& reply);
    void onPause(bool isPaused);
    RoomIdentity whoAmI() const;
    bool canBeat() const;

    std::string host = "localhost";
    std::uint16_t port = DEFAULT_PORT;
    std::function<RoomIdentity()> identity;
    std::unique_ptr<RoomWorker> worker; // before the socket, which it outlives
    std::shared_ptr<RoomInbox> msgQueue;
    std::shared_ptr<RoomSocket> socket;
    std::uint64_t socketCount = 0;
    std::uint64_t sentFrames = 0;
    std::uint64_t socketFailures = 0;
    SocketStatus status = SocketStatus::None;
    bool kickOff = false;
    bool isAnswered = false; // the room service has answered on the current socket
    std::int32_t delay = 0;
    bool running = false;
    bool isRealTime = false;
    Messages::M0414_HeartbeatReq connectBeat;
    SubscriptionSet subscriptions; // its own heartbeat listener and the application's pause
};
