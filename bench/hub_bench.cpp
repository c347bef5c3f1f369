/*
 * Times two pieces of main-thread work: building and writing a ride upload, and merging a friend
 * list. The input is built before the loop, and a pair of clock reads inside it brackets just the
 * measured work. That one duration goes two ways: in seconds to the benchmark as manual time, and
 * in milliseconds to a vector whose median becomes the recorded figure.
 */
#include <chrono>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include "Figures.h"
#include "server/DataHandler.h"
#include "server/FriendRecords.h"
#include "server/UploadBody.h"
#include "transport/ContentType.h"
#include "transport/HttpBody.h"

namespace {

constexpr int RIDE_SAMPLES = 3600; // one a second over an hour
constexpr int FRIENDS = 500;

// The fields cycle with different periods, so neighbouring samples differ; second 125 gives 85,
// 10.0, 125, 175, 125 and 8.
std::vector<PointData> HourOfSamples() {
    std::vector<PointData> samples;
    samples.reserve(RIDE_SAMPLES);
    for (int second = 0; second < RIDE_SAMPLES; ++second)
        samples.push_back({80 + second % 20, 7.5f + (second % 50) * 0.1f, static_cast<float>(second),
                           150.0f + second % 100, 120 + second % 60, 3 + second % 10});
    return samples;
}

// What the hub and the HTTP client do on the main thread for a ride-result upload: the record with
// its aggregates, the body text, and the body sent with its "r".
void BuildAndWriteASettle(benchmark::State& state) {
    const std::vector<PointData> samples = HourOfSamples();
    std::vector<double> runs;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // The record is made anew in every pass because the next statement moves it into the body.
        CourseSettle settle = DataHandler::MakeSettle(101, 1, "S+", 620, 3600, 30000, 82, 120, 0.95f, 0, samples,
                                                      GameType::Course, 0, "", 638'500'000'000'000'000);
        const std::string body =
            HttpBody::BodyWith(UploadBody(std::move(settle)), "POST", ContentType::JSON, HttpBody::DrawR());
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(body.size());
        state.SetIterationTime(seconds);
        runs.push_back(seconds * 1000);
    }
    Figures::Record("hub_settle_3600_samples", Figures::Median(runs), "ms");
    state.SetLabel("3,600 samples, record, body and r");
}
// Manual time makes the report use SetIterationTime rather than the whole loop body, bookkeeping
// included.
BENCHMARK(BuildAndWriteASettle)->UseManualTime()->Unit(benchmark::kMillisecond);

// Ids run from firstId without gaps, so two lists overlap exactly where their ranges do.
std::vector<FriendData> Friends(int count, int firstId, const char* state) {
    std::vector<FriendData> rows(count);
    for (int i = 0; i < count; ++i) {
        rows[i].id = firstId + i;
        rows[i].userId = firstId + i;
        rows[i].userName = "rider " + std::to_string(firstId + i);
        rows[i].state = state;
        rows[i].likeNum = i;
    }
    return rows;
}

// A refresh of a full friend list: most rows update cached friends, some leave, some are new.
void MergeAFriendList(benchmark::State& state) {
    const std::vector<FriendData> cached = Friends(FRIENDS, 1, "空闲");
    // Ids 51 to 550 against the cached 1 to 500: 450 match, 1 to 50 leave and 501 to 550 are new.
    const std::vector<FriendData> reply = Friends(FRIENDS, 51, "比赛中");
    std::vector<double> runs;
    for (auto _ : state) {
        // The merge works on a copy taken before the clock starts; reusing one cache would leave
        // later passes with nobody to add or drop.
        std::vector<FriendData> cache = cached;
        const auto start = std::chrono::steady_clock::now();
        MergeFriendList(cache, reply);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(cache.data());
        state.SetIterationTime(seconds);
        runs.push_back(seconds * 1000);
    }
    Figures::Record("hub_friend_merge_500", Figures::Median(runs), "ms");
    state.SetLabel("500 rows, 450 updated, 50 new");
}
BENCHMARK(MergeAFriendList)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
