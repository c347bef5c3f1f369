#include "rooms/UDPClient.h"

#include "platform/log/Log.h"

void UDPClient::Awake() {
    SingletonBehaviour<UDPClient>::Awake();
    gameObject().DontDestroyOnLoad();
}

void UDPClient::Select(std::string roomHost, std::uint16_t roomPort) {
    host = std::move(roomHost);
    port = roomPort;
    CloseSocket();
}

void UDPClient::CloseSocket() {
    if (!hasSocket)
        return;
    Log::Info("UDPClient::CloseSocket");
    hasSocket = false;
    onSocketClose.Raise();
}

void UDPClient::Run() {
    if (isRunning)
        return;
    isRunning = true;
    Log::Info("UDPClient::Run {}:{}", host, port);
}
