#pragma once

#include <cstdint>
#include <string>

#include "standin/RoomService.h"

namespace google::protobuf {
class Message;
}

// The room service gone bad, for the tests that hold the client against it: the stand-in's room
// service on loopback, made to send one rider's session what a broken or hostile service could
// (stray and replayed room frames, member floods, undecodable bodies, ids outside the protocol).
// Every frame goes through the service's own socket and faults; bodies are built with the schema.
class HostileRoomService {
public:
    HostileRoomService(standin::RoomService& service, std::int64_t rider) : rooms(service), roleId(rider) {}

    // An entry reply ("0401") that nobody asked for, naming the room, with the rider as its member.
    void StrayEntry(const std::string& roomId);
    // The frames of a champion race of the room from entry to end, as a replay of a finished
    // race sends them: "0401", "0407", "0408", "0403", `samples` times "0400", then "0404".
    void ReplayRace(const std::string& roomId, std::int64_t startTimestamp, int samples);
    // Room snapshots ("0409") of the room while it races, each listing eight members never seen before.
    void MemberFlood(const std::string& roomId, int snapshots);
    // Datagrams of a known id whose body does not decode.
    void Junk(int datagrams);
    // One frame of the id, written as it stands (it may hold any bytes).
    void Frame(const std::string& id, const std::string& data = {});
    // Frames sent so far.
    int Sent() const { return sent; }

private:
    void send(const std::string& id, const google::protobuf::Message& message);

    standin::RoomService& rooms;
    const std::int64_t roleId;
    int sent = 0;
    std::int64_t nextStranger = 1'000'000'000;
};
