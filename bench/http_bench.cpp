#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

#include <benchmark/benchmark.h>
#include <unistd.h>

#include "base/RestartNotice.h"
#include "platform/core/Engine.h"
#include "platform/log/Log.h"
#include "platform/net/WebTransfers.h"
#include "platform/store/DataFolder.h"
#include "standin/Envelopes.h"
#include "support/Standin.h"
#include "transport/HttpUtility.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int REQUESTS = 1000;
constexpr std::uint64_t DOWNLOAD_BYTES = 100ull * 1024 * 1024;

// The resource folder with one 100 MB file and a data folder, made before the stand-in serves them.
fs::path MakeFolder() {
    const fs::path folder = fs::temp_directory_path() / ("http_bench_" + std::to_string(::getpid()));
    fs::create_directories(folder / "resources" / "video");
    fs::create_directories(folder / "data");
    { std::ofstream(folder / "resources" / "video" / "big.mp4").put('v'); }
    fs::resize_file(folder / "resources" / "video" / "big.mp4", DOWNLOAD_BYTES);
    return folder;
}

// A stand-in with one small game API path and one 100 MB resource file, and a data folder.
struct Rig {
    fs::path folder = MakeFolder();
    Standin server{{.resourcesDir = folder / "resources"}};
    std::unique_ptr<Engine> engine;

    Rig() {
        Log::Configure(Log::Level::Warn);
        server->GameApi().Add("GET", "/friend/red",
                              [](const standin::ApiRequest&) { return standin::MotionData::Ok(true); });
        DataFolder::Set(folder / "data");
        engine = std::make_unique<Engine>();
    }
    ~Rig() {
        RestartNotice().Raise();
        engine.reset();
        WebTransfers::Instance().CloseIdleConnections();
        server->Stop();
        fs::remove_all(folder);
    }

    HttpUtility& Client() {
        HttpUtility& client = HttpUtility::Initialize();
        client.Select(server->GameApiUrl(), server->AccountApiUrl());
        return client;
    }
    template<typename Predicate> void StepUntil(Predicate done) {
        while (!done()) {
            WebTransfers::Instance().WaitForActivity(std::chrono::milliseconds(5));
            engine->Step(1.0 / 30.0);
        }
    }
};

double SecondsOf(const std::string& command) {
    const auto start = Clock::now();
    if (std::system(command.c_str()) != 0)
        throw std::runtime_error("failed: " + command);
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// 1,000 small GET requests one after the other through the request queue (shared headers, r,
// envelope decoding, callback), beside one curl process fetching the same 1,000 URLs over one connection.
void QueueOfSmallRequests(benchmark::State& state) {
    Rig rig;
    HttpUtility& client = rig.Client();
    const fs::path config = rig.folder / "curl.config";
    {
        std::ofstream out(config);
        for (int i = 0; i < REQUESTS; ++i)
            out << "url = \"" << rig.server->GameApiUrl() << "/friend/red?r=0.5&\"\noutput = \"/dev/null\"\n";
    }
    const double curlSeconds = SecondsOf("curl --silent --config " + config.string());
    double ourSeconds = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        int answered = 0;
        for (int i = 0; i < REQUESTS; ++i)
            client.GetData<bool>("/friend/red", "", "token", {},
                                 [&](std::int64_t, const std::string&, const bool&, bool) { ++answered; });
        rig.StepUntil([&] { return answered == REQUESTS; });
        ourSeconds += std::chrono::duration<double>(Clock::now() - start).count();
    }
    const double perRun = ourSeconds / static_cast<double>(state.iterations());
    state.counters["us_per_request"] = perRun / REQUESTS * 1e6;
    state.counters["curl_us_per_request"] = curlSeconds / REQUESTS * 1e6;
    state.counters["ratio_to_curl"] = perRun / curlSeconds;
    state.SetItemsProcessed(state.iterations() * REQUESTS);
}
BENCHMARK(QueueOfSmallRequests)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// A 100 MB file downloaded into the data folder through the download queue, beside curl -o.
void DownloadToFile(benchmark::State& state) {
    Rig rig;
    HttpUtility& client = rig.Client();
    const std::string url = rig.server->ResourceRoot() + "/video/big.mp4";
    const double curlSeconds =
        SecondsOf("curl --silent --fail --output " + (rig.folder / "curl.mp4").string() + " " + url);
    double ourSeconds = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        bool isDone = false;
        client.DownloadFile(url, false, "video/big.mp4",
                            [&](std::int64_t, const std::string&, const std::string&, bool success) {
                                if (!success)
                                    state.SkipWithError("the download failed");
                                isDone = true;
                            });
        rig.StepUntil([&] { return isDone; });
        ourSeconds += std::chrono::duration<double>(Clock::now() - start).count();
    }
    const double perRun = ourSeconds / static_cast<double>(state.iterations());
    state.counters["MB_per_s"] = static_cast<double>(DOWNLOAD_BYTES) / (1024.0 * 1024.0) / perRun;
    state.counters["curl_MB_per_s"] = static_cast<double>(DOWNLOAD_BYTES) / (1024.0 * 1024.0) / curlSeconds;
    state.counters["ratio_to_curl"] = perRun / curlSeconds;
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(DOWNLOAD_BYTES));
}
BENCHMARK(DownloadToFile)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
