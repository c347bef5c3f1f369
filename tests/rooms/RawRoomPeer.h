#pragma once

#include <cstdint>
#include <string>

#include <asio/io_context.hpp>
#include <asio/ip/udp.hpp>

#include "proto/base.pb.h"
#include "proto/simpleroom.pb.h"

// A bare UDP socket on the loopback that sends hand-built frames: another device of the same
// rider, or a stranger writing to the client's port.
class RawRoomPeer {
public:
    RawRoomPeer() : socket(io, asio::ip::udp::endpoint(asio::ip::address_v4::loopback(), 0)) {}

    void SendFrame(std::uint16_t toPort, const std::string& id, const std::string& data) {
        messages::Event event;
        event.set_id(id);
        event.set_data(data);
        socket.send_to(asio::buffer(event.SerializeAsString()),
                       asio::ip::udp::endpoint(asio::ip::address_v4::loopback(), toPort));
    }
    void Beat(std::uint16_t toPort, std::int64_t roleId, const std::string& sno, const std::string& uuid) {
        messages::M0414_HeartbeatReq beat;
        beat.set_roleid(roleId);
        beat.set_sno(sno);
        beat.set_uuid(uuid);
        SendFrame(toPort, "0414", beat.SerializeAsString());
    }

private:
    asio::io_context io;
    asio::ip::udp::socket socket;
};
