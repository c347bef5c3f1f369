/*
 * Sends a rider's session room messages that no request from the rider has to come before: a lone
 * entry, a whole race, floods of strangers or bytes that do not decode. The message builders
 * serialize through send, which passes on to Frame; Junk hands its raw bytes to Frame directly.
 * The rider must have a session first, or Frame throws.
 */
#include "support/HostileRoomService.h"

#include <stdexcept>

#include "proto/simpleroom.pb.h"

namespace {

// The name follows from the id, so role 7 is called r7.
messages::SimpleRoomRoleInfo Member(std::int64_t roleId) {
    messages::SimpleRoomRoleInfo member;
    member.set_roleid(roleId);
    member.set_rolename("r" + std::to_string(roleId));
    member.set_sex("0");
    return member;
}

} // namespace

void HostileRoomService::Frame(const std::string& id, const std::string& data) {
    // A rider without a session is a broken test, not a quiet no-op.
    if (!rooms.SendToRole(roleId, id, data))
        throw std::logic_error("the hostile room service has no session of role " + std::to_string(roleId));
    // Reached only after a successful send, so refused frames are not counted.
    ++sent;
}

void HostileRoomService::send(const std::string& id, const google::protobuf::Message& message) {
    Frame(id, message.SerializeAsString());
}

void HostileRoomService::StrayEntry(const std::string& roomId) {
    messages::M0401_RoomEnterResp entered;
    entered.set_roomid(roomId);
    entered.set_rolematchtime(60);
    *entered.add_role() = Member(roleId);
    send("0401", entered);
}

// Plays the race in order: entry, full room, ready, start, samples, end. That is five frames plus
// the samples, so 3 samples send 8 frames; with 0 the end follows the start directly.
void HostileRoomService::ReplayRace(const std::string& roomId, std::int64_t startTimestamp, int samples) {
    StrayEntry(roomId);
    messages::M0407_RoomOkResp complete;
    complete.set_roomid(roomId);
    *complete.add_role() = Member(roleId);
    send("0407", complete);
    messages::M0408_RoleReadyResp ready;
    ready.set_success("1");
    send("0408", ready);
    messages::M0403_RoomStartResp start;
    start.set_roomid(roomId);
    start.set_timestamp(startTimestamp);
    send("0403", start);
    for (int i = 0; i < samples; ++i) {
        messages::M0400_RoomCadenceResp sample;
        sample.set_roomid(roomId);
        messages::SimpleRoleRunInfo& run = *sample.add_info();
        run.set_roleid(roleId);
        // Sample 3 has distance 30 and a timestamp 3000 after the start; sample 0 lies on the
        // start itself.
        run.set_distance(10.0 * i);
        run.set_timestamp(startTimestamp + 1000 * i);
        send("0400", sample);
    }
    messages::M0404_RoomOverResp over;
    over.set_roomid(roomId);
    messages::SimpleRoomRoleInfo placed = Member(roleId);
    placed.set_isover(1);
    placed.set_rankno(1);
    *over.add_role() = placed;
    over.set_isgameover(1);
    send("0404", over);
}

void HostileRoomService::MemberFlood(const std::string& roomId, int snapshots) {
    for (int i = 0; i < snapshots; ++i) {
        messages::M0409_RoleAddressResp snapshot;
        snapshot.set_success("1");
        snapshot.set_roomid(roomId);
        snapshot.set_roomstate(3);
        snapshot.set_isready(1);
        // The id counter is a member and is not reset, so later snapshots and calls go on with new
        // ids: 3 snapshots use up 24.
        for (int k = 0; k < 8; ++k)
            *snapshot.add_role() = Member(nextStranger++);
        send("0409", snapshot);
    }
}

void HostileRoomService::Junk(int datagrams) {
    // A field tag whose varint never ends: no message of the schema decodes it.
    const std::string undecodable(6, '\xFF');
    // Sent under the id of the cadence samples, so the receiver gets the bytes as one of those.
    for (int i = 0; i < datagrams; ++i)
        Frame("0400", undecodable);
}
