#include <algorithm>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include <asio/io_context.hpp>
#include <asio/ip/udp.hpp>
#include <benchmark/benchmark.h>
#include <spdlog/sinks/null_sink.h>

#include "Figures.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "rooms/ChampionData.h"
#include "rooms/TeamRoomList.h"
#include "rooms/UDPClient.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int BATCH = 20; // datagrams per frame, well inside the socket's receive buffer
constexpr int BATCHES = 500;
constexpr double FRAME_SECONDS = 1.0 / 30.0;

// A room client on its own engine, connected to a bare socket that plays the room service.
struct Rig {
    asio::io_context io;
    asio::ip::udp::socket service{io, asio::ip::udp::endpoint(asio::ip::address_v4::loopback(), 0)};
    asio::ip::udp::endpoint clientAt;
    std::unique_ptr<Engine> engine = std::make_unique<Engine>();
    UDPClient* client = nullptr;
    std::uint64_t raised = 0;
    Clock::time_point lastRaised;
    Subscription watch;
    std::string frame;

    explicit Rig(bool isLogged) {
        Log::Configure(isLogged ? Log::Level::Info : Log::Level::Off, std::make_shared<spdlog::sinks::null_sink_mt>());
        client = &GameObject::Create("UDPClient").AddComponent<UDPClient>();
        client->SetIdentity([] { return RoomIdentity{7, "bench-uuid", "bench-device"}; });
        // As the application sets it: the bench steps game time far faster than real time, and
        // heartbeats counted in game time would miss, close the socket and move its port away.
        client->CountRealTime(true);
        client->Select("127.0.0.1", service.local_endpoint().port());
        client->Run();
        watch = UDPClient::onHeartbeat.Subscribe([this](const Messages::M0414_HeartbeatResp&) {
            ++raised;
            lastRaised = Clock::now();
        });
        Messages::M0414_HeartbeatResp alive;
        alive.set_roleid(7);
        frame = UDPClient::Serialize("0414", alive);
        // The connect-time heartbeat tells the service where the client is.
        service.non_blocking(true);
        std::vector<char> buffer(8192);
        std::error_code error;
        const auto giveUp = Clock::now() + std::chrono::seconds(10);
        do {
            engine->Step(FRAME_SECONDS);
            service.receive_from(asio::buffer(buffer), clientAt, 0, error);
        } while (error && Clock::now() < giveUp);
        if (error)
            throw std::runtime_error("the room client never sent its heartbeat");
    }
    ~Rig() {
        watch.Release();
        engine.reset();
        Log::Configure(Log::Level::Info);
    }
    void Answer() { service.send_to(asio::buffer(frame), clientAt); }
};

void ParseAndRaise(benchmark::State& state, bool isLogged, const char* figure) {
    double seconds = 0;
    std::uint64_t datagrams = 0;
    for (auto _ : state) {
        Rig rig(isLogged);
        const std::uint64_t first = rig.raised;
        const auto start = Clock::now();
        const auto giveUp = start + std::chrono::seconds(10);
        // At most two batches in flight: a receive buffer that a busy machine's socket thread
        // leaves to fill up would drop datagrams, which is the network's doing, not the client's.
        for (int batch = 0; batch < BATCHES && Clock::now() < giveUp; ++batch) {
            for (int i = 0; i < BATCH; ++i)
                rig.Answer();
            const std::uint64_t sent = static_cast<std::uint64_t>(batch + 1) * BATCH;
            do
                rig.engine->Step(FRAME_SECONDS);
            while (rig.raised - first + BATCH < sent && Clock::now() < giveUp);
        }
        const std::uint64_t wanted = first + BATCH * BATCHES;
        while (rig.raised < wanted && Clock::now() < giveUp)
            rig.engine->Step(FRAME_SECONDS);
        if (rig.raised < wanted) {
            const std::string why = "datagrams were lost: " + std::to_string(rig.raised - first) + " of " +
                                    std::to_string(BATCH * BATCHES) + " raised within 10 s";
            state.SkipWithError(why.c_str());
            return;
        }
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
        datagrams += BATCH * BATCHES;
    }
    state.counters["datagrams_per_s"] = static_cast<double>(datagrams) / seconds;
    Figures::Record(figure, static_cast<double>(datagrams) / seconds, "datagrams/s");
}

void ParseAndRaiseLogged(benchmark::State& state) { ParseAndRaise(state, true, "room_datagrams_raised_logged"); }
void ParseAndRaiseQuiet(benchmark::State& state) { ParseAndRaise(state, false, "room_datagrams_raised_quiet"); }
BENCHMARK(ParseAndRaiseLogged)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(ParseAndRaiseQuiet)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// Frames paced at 30 per second, as the application runs; each datagram goes out at another point
// of a frame, and its time to the event is at most the rest of that frame plus the drain.
void ReceiveToEvent(benchmark::State& state) {
    std::vector<double> milliseconds;
    for (auto _ : state) {
        Rig rig(false);
        const auto frame = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(FRAME_SECONDS));
        auto nextFrame = Clock::now();
        for (int sample = 0; sample < 60; ++sample) {
            const std::uint64_t seen = rig.raised;
            std::this_thread::sleep_until(nextFrame + frame * (sample % 10) / 10);
            const auto sent = Clock::now();
            rig.Answer();
            const auto giveUp = sent + std::chrono::seconds(10);
            while (rig.raised == seen && Clock::now() < giveUp) {
                nextFrame += frame;
                std::this_thread::sleep_until(nextFrame);
                rig.engine->Step(FRAME_SECONDS);
            }
            if (rig.raised == seen) {
                state.SkipWithError("a datagram never reached its event within 10 s");
                return;
            }
            milliseconds.push_back(std::chrono::duration<double, std::milli>(rig.lastRaised - sent).count());
        }
    }
    const double worst = *std::max_element(milliseconds.begin(), milliseconds.end());
    state.counters["median_ms"] = Figures::Median(milliseconds);
    state.counters["max_ms"] = worst;
    Figures::Record("room_receive_to_event_median_ms", Figures::Median(milliseconds), "ms");
    Figures::Record("room_receive_to_event_max_ms", worst, "ms");
    Figures::Record("room_frame_ms", FRAME_SECONDS * 1000.0, "ms");
}
BENCHMARK(ReceiveToEvent)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// The room state's work per message of a full room: the samples of 8 riders ("0400") and a team
// snapshot of 8 members ("0419"), each applied to a room that holds them.
Messages::SimpleRoomRoleInfo BenchMember(std::int64_t roleId) {
    Messages::SimpleRoomRoleInfo member;
    member.set_roleid(roleId);
    member.set_rolename("rider-" + std::to_string(roleId));
    member.set_group(roleId % 2 == 0 ? 1 : 2);
    member.set_isowner(roleId == 1 ? 1 : 0);
    return member;
}

// A flood of 20,000 datagrams in 10 s, frames paced at 30 a second as the application runs:
// undecodable bodies and snapshots naming eight strangers each, alternately. The frame's own
// time (it must stay within the frame) and the resident memory the flood adds.
long ResidentKilobytes() {
    std::ifstream statm("/proc/self/statm");
    long size = 0;
    long resident = 0;
    statm >> size >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

void Flood(benchmark::State& state) {
    constexpr int DATAGRAMS = 20'000;
    constexpr int FRAMES = 300;
    Messages::Event junk;
    junk.set_id("0400");
    junk.set_data(std::string(6, '\xFF'));
    const std::string undecodable = junk.SerializeAsString();
    Messages::M0409_RoleAddressResp snapshot;
    snapshot.set_roomid("bench-room");
    snapshot.set_roomstate(3);
    for (std::int64_t id = 1; id <= 8; ++id)
        *snapshot.add_role() = BenchMember(1'000'000'000 + id);
    std::vector<double> frameMilliseconds;
    double addedMegabytes = 0;
    for (auto _ : state) {
        Rig rig(false);
        const long before = ResidentKilobytes();
        long peak = before;
        int sent = 0;
        const auto frame = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(FRAME_SECONDS));
        auto next = Clock::now();
        for (int index = 0; index < FRAMES; ++index) {
            for (const int due = (index + 1) * DATAGRAMS / FRAMES; sent < due; ++sent) {
                for (auto& member : *snapshot.mutable_role())
                    member.set_roleid(member.roleid() + 8);
                const std::string bytes = sent % 2 ? undecodable : UDPClient::Serialize("0409", snapshot);
                rig.service.send_to(asio::buffer(bytes), rig.clientAt);
            }
            const auto start = Clock::now();
            rig.engine->Step(FRAME_SECONDS);
            frameMilliseconds.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            peak = std::max(peak, ResidentKilobytes());
            next += frame;
            std::this_thread::sleep_until(next);
        }
        addedMegabytes = static_cast<double>(peak - before) / 1024.0;
    }
    double sum = 0;
    for (double each : frameMilliseconds)
        sum += each;
    const double mean = sum / static_cast<double>(std::max<std::size_t>(frameMilliseconds.size(), 1));
    const double worst = *std::max_element(frameMilliseconds.begin(), frameMilliseconds.end());
    state.counters["frame_mean_ms"] = mean;
    state.counters["frame_max_ms"] = worst;
    state.counters["added_mb"] = addedMegabytes;
    Figures::Record("room_flood_frame_mean_ms", mean, "ms");
    Figures::Record("room_flood_frame_max_ms", worst, "ms");
    Figures::Record("room_flood_added_resident_mb", addedMegabytes, "MB");
}
BENCHMARK(Flood)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// Microseconds per iteration since start, as a counter and a figure.
void RecordEach(benchmark::State& state, Clock::time_point start, const char* figure) {
    const double microseconds = std::chrono::duration<double, std::micro>(Clock::now() - start).count() /
                                static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["us_each"] = microseconds;
    Figures::Record(figure, microseconds, "us");
}

template<typename Message>
void ApplyRoomMessage(benchmark::State& state, const char* figure, Message& message,
                      void (*apply)(ChampionData&, Message&, std::int64_t)) {
    ChampionData room;
    room.roomId = "bench-room";
    room.gameType = GameType::TeamPK;
    room.status = GameStatus::Playing;
    room.startTime = 1'000;
    for (std::int64_t id = 1; id <= ChampionData::MAX_MEMBERS; ++id)
        room.SetRole(BenchMember(id));
    std::int64_t round = 0;
    const auto start = Clock::now();
    for (auto _ : state) {
        apply(room, message, ++round);
        benchmark::DoNotOptimize(room.RoleCount());
    }
    RecordEach(state, start, figure);
}

void ApplyCadence(benchmark::State& state) {
    Messages::M0400_RoomCadenceResp samples;
    samples.set_roomid("bench-room");
    for (std::int64_t id = 1; id <= ChampionData::MAX_MEMBERS; ++id) {
        Messages::SimpleRoleRunInfo* run = samples.add_info();
        run->set_roleid(id);
        run->set_speed(9.0);
    }
    ApplyRoomMessage<Messages::M0400_RoomCadenceResp>(
        state, "room_state_0400_8_riders_us", samples,
        [](ChampionData& room, Messages::M0400_RoomCadenceResp& message, std::int64_t round) {
            for (auto& run : *message.mutable_info()) {
                run.set_timestamp(1'000 + round * 200);
                run.set_distance(static_cast<double>(round));
            }
            room.OnRoomCadence(message);
        });
}
BENCHMARK(ApplyCadence)->Unit(benchmark::kMicrosecond);

void ApplyTeamSnapshot(benchmark::State& state) {
    Messages::M0419_RoomInfoResp snapshot;
    snapshot.set_roomid("bench-room");
    snapshot.set_roomstate(3);
    for (std::int64_t id = 1; id <= ChampionData::MAX_MEMBERS; ++id)
        *snapshot.add_rolevos() = BenchMember(id);
    ApplyRoomMessage<Messages::M0419_RoomInfoResp>(
        state, "room_state_0419_8_members_us", snapshot,
        [](ChampionData& room, Messages::M0419_RoomInfoResp& message, std::int64_t round) {
            message.set_gametime(round);
            room.OnRoomInfo(message, 1);
        });
}
BENCHMARK(ApplyTeamSnapshot)->Unit(benchmark::kMicrosecond);

constexpr int LISTED_ROOMS = 100;

TeamRoomData BenchRoom(int number, std::int64_t round) {
    TeamRoomData room("team-" + std::to_string(number));
    room.gameId = 500 + number;
    room.roleCount = 1 + number % TeamRoomData::MAX_MEMBERS;
    room.roleMatchTime = 300'000 - round;
    room.ownerId = 10'000 + number;
    room.ownerName = "owner " + std::to_string(number);
    return room;
}

// A fetched friends' room list of 100 rooms merged into the listed 100: a tenth of them new, a
// tenth gone, the rest updated in place.
void MergeRoomList(benchmark::State& state) {
    TeamRoomList list;
    std::vector<TeamRoomData> initial;
    for (int number = 0; number < LISTED_ROOMS; ++number)
        initial.push_back(BenchRoom(number, 0));
    list.Merge(initial);
    // Two fetches taken in turn: each one adds a tenth of new rooms and drops a tenth.
    std::vector<TeamRoomData> fetches[2];
    for (int turn = 0; turn < 2; ++turn)
        for (int number = turn * LISTED_ROOMS / 10; number < LISTED_ROOMS + turn * LISTED_ROOMS / 10; ++number)
            fetches[turn].push_back(BenchRoom(number, turn + 1));
    int turn = 0;
    const auto start = Clock::now();
    for (auto _ : state) {
        turn = 1 - turn;
        list.Merge(fetches[turn]);
        benchmark::DoNotOptimize(list.Rooms().size());
    }
    RecordEach(state, start, "room_list_merge_100_us");
}
BENCHMARK(MergeRoomList)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
