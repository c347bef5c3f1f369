#pragma once

#include <cstdint>
#include <string>

#include "base/SingletonBehaviour.h"
#include "platform/core/Event.h"
#include "rooms/Messages.h"

// The room client: a single-instance service kept across scene loads. Its events are raised on
// the main loop when the per-frame dispatch handles a received datagram.
class UDPClient final : public SingletonBehaviour<UDPClient> {
public:
    // Stores the room service's endpoint and closes the current socket; the connection check
    // opens a socket to the new endpoint later.
    void Select(std::string host, std::uint16_t port);
    // Closes the socket when there is one and raises onSocketClose.
    void CloseSocket();
    // Starts the connection check and the heartbeat.
    void Run();

    const std::string& Host() const { return host; }
    std::uint16_t Port() const { return port; }
    bool IsRunning() const { return isRunning; }
    bool HasSocket() const { return hasSocket; }

    // Every heartbeat reply ("0414"); a roleId of 0 means the account was signed in elsewhere.
    static inline Event<const Messages::M0414_HeartbeatResp&> onHeartbeat;
    // The room socket was opened or closed.
    static inline Event<> onSocketOpen;
    static inline Event<> onSocketClose;
    // Room messages, each named after the message it carries.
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

private:
    std::string host;
    std::uint16_t port = 0;
    bool isRunning = false;
    bool hasSocket = false;
};
