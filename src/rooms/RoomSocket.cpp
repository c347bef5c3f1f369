/*
 * Runs a UDP socket whose public operations post their work to the io_context, so the socket
 * itself is touched only by the thread running it and needs no lock. Connect has to be queued
 * before StartReceiving and Send, which do nothing while the socket is closed. Receiving is a
 * loop: each completion checks the datagram, queues it in the inbox and starts the next receive,
 * until a close or an error ends it.
 */
#include "rooms/RoomSocket.h"

#include <asio/post.hpp>

#include "platform/log/Log.h"

RoomSocket::RoomSocket(asio::io_context& context, std::shared_ptr<RoomInbox> queue, std::uint64_t socketId,
                       asio::ip::udp::endpoint remote)
    : io(context), inbox(std::move(queue)), id(socketId), peer(std::move(remote)), socket(context) {}

void RoomSocket::Connect() {
    // The captured pointer keeps the socket alive until the lambda has run. shared_from_this needs
    // an object that a shared_ptr already owns.
    asio::post(io, [self = shared_from_this()] {
        std::error_code error;
        self->socket.open(self->peer.protocol(), error);
        if (!error)
            self->socket.connect(self->peer, error);
        if (!error)
            self->localPort = self->socket.local_endpoint(error).port();
        // A failed connect shows up at the first send or receive, as on the device.
        if (error)
            Log::Warn("UDPClient: connect failed: {}", error.message());
        // This notice follows a failed attempt too, so Connected means that the attempt is over,
        // not that the peer answers.
        self->inbox->Push({RoomInbox::Kind::Connected, self->id, {}});
    });
}

void RoomSocket::StartReceiving() {
    asio::post(io, [self = shared_from_this()] { self->receive(); });
}

void RoomSocket::receive() {
    if (!socket.is_open())
        return;
    socket.async_receive_from(asio::buffer(buffer), sender,
                              [self = shared_from_this()](const std::error_code& error, std::size_t bytes) {
                                  self->onReceive(error, bytes);
                              });
}

void RoomSocket::onReceive(const std::error_code& error, std::size_t bytes) {
    if (error == asio::error::operation_aborted)
        return; // closed: nothing of this socket counts any more
    if (error) {
        // Returning without another receive() ends the loop; StartReceiving has to be called to
        // resume it.
        fail("receive", error);
        return;
    }
    // Only a datagram of 1 to 8192 bytes from the peer is queued; one that fills all 8193 bytes of
    // the buffer is refused rather than passed on cut short. With the inbox full, drops number 1,
    // 1001, 2001 and so on are logged.
    if (sender != peer)
        Log::Warn("UDPClient: dropped a datagram of {} bytes from {}:{}, not the room service", bytes,
                  sender.address().to_string(), sender.port());
    else if (bytes > RECEIVE_BYTES)
        Log::Warn("UDPClient: dropped a datagram longer than {} bytes", RECEIVE_BYTES);
    else if (bytes == 0)
        Log::Warn("UDPClient: dropped an empty datagram");
    else if (!inbox->Push({RoomInbox::Kind::Datagram, id, std::string(buffer.data(), bytes)}) &&
             inbox->Dropped() % DROP_LOG_EVERY == 1)
        Log::Warn("UDPClient: the inbox is full; {} datagrams dropped so far", inbox->Dropped());
    if (sender == peer)
        ++received; // after the push, so that whoever sees the count finds the datagram queued
    receive();
}

void RoomSocket::Send(std::string frame) {
    asio::post(io, [self = shared_from_this(), frame = std::move(frame)]() mutable {
        if (!self->socket.is_open())
            return;
        // asio::buffer only points at the bytes, so they must outlive the send. The handler shares
        // ownership of the string, which stays at one address even when the handler is moved.
        auto kept = std::make_shared<std::string>(std::move(frame));
        self->socket.async_send(asio::buffer(*kept), [self, kept](const std::error_code& error, std::size_t) {
            if (error && error != asio::error::operation_aborted)
                self->fail("send", error);
        });
    });
}

void RoomSocket::Close() {
    asio::post(io, [self = shared_from_this()] {
        std::error_code error;
        self->socket.close(error);
        if (error)
            Log::Warn("UDPClient: close failed: {}", error.message());
    });
}

void RoomSocket::fail(const char* what, const std::error_code& error) {
    // Nothing listening at the room endpoint is a state of the world, met again at each retry.
    if (error == asio::error::connection_refused)
        Log::Warn("UDPClient: {} failed: {}", what, error.message());
    else
        Log::Error("UDPClient: {} failed: {}", what, error.message());
    inbox->Push({RoomInbox::Kind::Failed, id, std::string(what) + ": " + error.message()});
}

// Members are built in declaration order: the context, the work guard, then the thread. The guard
// must exist before run() starts, or run() would find no work and return at once.
RoomWorker::RoomWorker() : work(asio::make_work_guard(io)), thread([this] { io.run(); }) {}

RoomWorker::~RoomWorker() {
    work.reset();
    io.stop();
    // The thread runs inside io, so it has to end before the members are destroyed.
    thread.join();
}
