#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include <asio/io_context.hpp>
#include <asio/ip/udp.hpp>

#include "rooms/RoomInbox.h"

// One UDP datagram socket of the room client. Its operations run on the worker's thread; their
// completions only append to the inbox, tagged with this socket's id. A pending operation holds
// the socket alive; Close ends them.
class RoomSocket : public std::enable_shared_from_this<RoomSocket> {
public:
    static constexpr std::size_t RECEIVE_BYTES = 8192;
    static constexpr std::uint64_t DROP_LOG_EVERY = 1000; // one line per this many dropped datagrams

    RoomSocket(asio::io_context& io, std::shared_ptr<RoomInbox> inbox, std::uint64_t id, asio::ip::udp::endpoint peer);

    std::uint64_t Id() const { return id; }
    const asio::ip::udp::endpoint& Peer() const { return peer; }

    // Each queues its work on the worker's thread and returns at once.
    void Connect();
    void StartReceiving();
    void Send(std::string frame);
    void Close();

    // The local port once connected, 0 before; any thread.
    std::uint16_t LocalPort() const { return localPort.load(); }
    // Datagrams the peer has sent that reached this socket, whatever became of them; any thread.
    std::uint64_t Received() const { return received.load(); }

private:
    void receive();
    void onReceive(const std::error_code& error, std::size_t bytes);
    void fail(const char* what, const std::error_code& error);

    asio::io_context& io;
    std::shared_ptr<RoomInbox> inbox;
    const std::uint64_t id;
    const asio::ip::udp::endpoint peer;
    asio::ip::udp::socket socket;
    // One byte more than a whole datagram may have, so that a longer one shows as too long.
    std::array<char, RECEIVE_BYTES + 1> buffer{};
    asio::ip::udp::endpoint sender;
    std::atomic<std::uint16_t> localPort{0};
    std::atomic<std::uint64_t> received{0};
};

// The thread that runs every room socket's operations, for the client's whole life.
class RoomWorker {
public:
    RoomWorker();
    ~RoomWorker(); // ends the thread after the pending operations are cancelled
    RoomWorker(const RoomWorker&) = delete;
    RoomWorker& operator=(const RoomWorker&) = delete;

    asio::io_context& Io() { return io; }

private:
    asio::io_context io;
    asio::executor_work_guard<asio::io_context::executor_type> work;
    std::thread thread;
};
