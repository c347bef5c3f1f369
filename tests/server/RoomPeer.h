#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>

#include <asio/io_context.hpp>
#include <asio/ip/udp.hpp>
#include <google/protobuf/message.h>

#include "proto/base.pb.h"
#include "proto/simpleroom.pb.h"

// Another rider's device on the room service, as a bare UDP socket on the loopback: it beats
// once to make its session, sends hand-built messages and reads the frames sent to it.
class RoomPeer {
public:
    RoomPeer(std::int64_t roleId, std::uint16_t servicePort)
        : role(roleId), service(asio::ip::address_v4::loopback(), servicePort),
          socket(io, asio::ip::udp::endpoint(asio::ip::address_v4::loopback(), 0)) {
        socket.non_blocking(true);
        messages::M0414_HeartbeatReq beat;
        beat.set_roleid(role);
        beat.set_sno("peer-device-" + std::to_string(role));
        beat.set_uuid("peer-uuid-" + std::to_string(role));
        Send("0414", beat);
        Next<messages::M0414_HeartbeatResp>("0414"); // the session exists once it is answered
    }

    std::int64_t Role() const { return role; }

    void Send(const std::string& id, const google::protobuf::Message& message) {
        messages::Event event;
        event.set_id(id);
        event.set_data(message.SerializeAsString());
        socket.send_to(asio::buffer(event.SerializeAsString()), service);
    }

    // The next frame of that id, skipping frames of other ids; none when it does not come
    // within the bound (real time; loopback datagrams take microseconds).
    template<typename Message>
    std::optional<Message> Next(const std::string& id, std::chrono::seconds bound = std::chrono::seconds(10)) {
        const auto giveUp = std::chrono::steady_clock::now() + bound;
        while (std::chrono::steady_clock::now() < giveUp) {
            std::error_code error;
            asio::ip::udp::endpoint from;
            const std::size_t length = socket.receive_from(asio::buffer(buffer), from, 0, error);
            if (error) {
                std::this_thread::yield();
                continue;
            }
            messages::Event event;
            Message message;
            if (event.ParseFromArray(buffer, static_cast<int>(length)) && event.id() == id &&
                message.ParseFromString(event.data()))
                return message;
        }
        return std::nullopt;
    }

private:
    std::int64_t role;
    asio::io_context io;
    asio::ip::udp::endpoint service;
    asio::ip::udp::socket socket;
    char buffer[65536] = {};
};
