#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <unistd.h>

#include "Figures.h"
#include "base/RestartNotice.h"
#include "platform/core/Application.h"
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
constexpr int FILES = 30;
constexpr std::uint64_t FILE_BYTES = 1024 * 1024;
constexpr std::uint64_t BIG_BYTES = 100ull * 1024 * 1024;
// The download queue's workers once accelerated: the permanent one and ACCELERATE_WORKERS more.
constexpr std::size_t PARALLEL_DOWNLOADS = HttpUtility::ACCELERATE_WORKERS + 1;

void MakeFile(const fs::path& path, std::uint64_t bytes) {
    fs::create_directories(path.parent_path());
    { std::ofstream(path).put('v'); }
    fs::resize_file(path, bytes);
}

// The resource folder (30 files of 1 MiB and one of 100 MiB) and a data folder, made before the
// stand-in serves them.
fs::path MakeFolder() {
    const fs::path folder = fs::temp_directory_path() / ("http_bench_" + std::to_string(::getpid()));
    fs::create_directories(folder / "data");
    for (int i = 0; i < FILES; ++i)
        MakeFile(folder / "resources" / "bundles" / ("b" + std::to_string(i)), FILE_BYTES);
    MakeFile(folder / "resources" / "video" / "big.mp4", BIG_BYTES);
    return folder;
}

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

std::size_t Discard(char*, std::size_t size, std::size_t count, void*) { return size * count; }

// The same URLs through curl's own multi interface, at most `parallel` at once, each body into a
// file of the folder as the download queue writes them (or discarded, as the request queue keeps
// replies in memory, when none is given); the connections are kept alive between transfers as
// the application's pump keeps them.
double CurlMultiSeconds(const std::vector<std::string>& urls, std::size_t parallel, const fs::path& into = {}) {
    struct Running {
        CurlEasy easy;
        OpenFile file;
    };
    CurlMulti multi(curl_multi_init());
    std::vector<Running> running;
    std::size_t next = 0;
    std::size_t done = 0;
    const auto add = [&] {
        Running transfer{CurlEasy(curl_easy_init()), nullptr};
        CURL* easy = transfer.easy.get();
        curl_easy_setopt(easy, CURLOPT_URL, urls[next].c_str());
        if (into.empty()) {
            curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, Discard);
        } else {
            transfer.file.reset(std::fopen((into / ("curl" + std::to_string(next))).c_str(), "wb"));
            if (!transfer.file)
                throw std::runtime_error("cannot write into " + into.string());
            curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.file.get()); // curl's own fwrite
        }
        ++next;
        curl_multi_add_handle(multi.get(), easy);
        running.push_back(std::move(transfer));
    };
    const auto start = Clock::now();
    while (next < urls.size() && running.size() < parallel)
        add();
    while (done < urls.size()) {
        int active = 0;
        curl_multi_perform(multi.get(), &active);
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(multi.get(), &queued)) {
            if (message->msg != CURLMSG_DONE)
                continue;
            if (message->data.result != CURLE_OK)
                throw std::runtime_error(std::string("curl: ") + curl_easy_strerror(message->data.result));
            CURL* finished = message->easy_handle;
            curl_multi_remove_handle(multi.get(), finished);
            std::erase_if(running, [finished](const Running& transfer) { return transfer.easy.get() == finished; });
            ++done;
            if (next < urls.size())
                add();
        }
        if (done < urls.size())
            curl_multi_poll(multi.get(), nullptr, 0, 100, nullptr);
    }
    return SecondsSince(start);
}

// The same URLs one after the other through the curl command line, one process on one kept-alive
// connection, its own start (a run of one URL) taken off; none when curl cannot be run.
std::optional<double> CurlCommandLineSeconds(const std::vector<std::string>& urls, const fs::path& folder) {
    const auto writeConfig = [&](const fs::path& file, std::size_t count) {
        std::ofstream out(file);
        for (std::size_t i = 0; i < count; ++i)
            out << "url = \"" << urls[i] << "\"\noutput = \"/dev/null\"\n";
    };
    writeConfig(folder / "curl.cfg", urls.size());
    writeConfig(folder / "curl1.cfg", 1);
    const auto run = [](const fs::path& config) -> std::optional<double> {
        const auto start = Clock::now();
        const std::string command = "curl -s -K '" + config.string() + "'";
        if (std::system(command.c_str()) != 0)
            return std::nullopt;
        return SecondsSince(start);
    };
    const std::optional<double> all = run(folder / "curl.cfg");
    const std::optional<double> one = run(folder / "curl1.cfg");
    if (!all || !one)
        return std::nullopt;
    return *all - *one;
}

// A stand-in with one small game API path and the resource files, and a data folder.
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
    // The application's own stepping under --fast (FrameLoop): a frame, then a sleep on the
    // transfers' sockets while they run.
    template<typename Predicate> double RunFrames(Predicate done) {
        const auto start = Clock::now();
        while (!done()) {
            engine->Step(1.0 / Application::TargetFrameRate());
            WebTransfers::Instance().WaitWhileWaitingOutside(std::chrono::milliseconds(33));
        }
        return SecondsSince(start);
    }
    std::string ResourceUrl(const std::string& path) const { return server->ResourceRoot() + path; }
};

// The time ours takes over the time curl takes, for scripts/bench's table: below 1 is faster.
void RecordRatio(benchmark::State& state, const std::string& figure, double ours, double curl) {
    state.counters["ratio_to_curl"] = ours / curl;
    Figures::Record("http_" + figure + "_time_vs_curl", ours / curl, "x");
}

void Report(benchmark::State& state, const std::string& figure, double oursPerRun, double curlPerRun, double units,
            const char* unit) {
    state.counters[std::string("ours_") + unit] = oursPerRun / units * 1e6;
    state.counters[std::string("curl_multi_") + unit] = curlPerRun / units * 1e6;
    RecordRatio(state, figure, oursPerRun, curlPerRun);
}

// 1,000 small GET requests one after the other through the request queue (shared headers, r,
// envelope decoding, callback), beside curl's multi interface fetching the same URLs one at a time.
void QueueOfSmallRequests(benchmark::State& state) {
    Rig rig;
    HttpUtility& client = rig.Client();
    const std::vector<std::string> urls(REQUESTS, rig.server->GameApiUrl() + "/friend/red?r=0.5&");
    double ours = 0;
    double curl = 0;
    double commandLine = 0;
    bool hasCommandLine = true;
    for (auto _ : state) {
        int answered = 0;
        for (int i = 0; i < REQUESTS; ++i)
            client.GetData<bool>("/friend/red", "", "token", {},
                                 [&](std::int64_t, const std::string&, const bool&, bool) { ++answered; });
        ours += rig.RunFrames([&] { return answered == REQUESTS; });
        curl += CurlMultiSeconds(urls, 1);
        const std::optional<double> cli = CurlCommandLineSeconds(urls, rig.folder);
        hasCommandLine = hasCommandLine && cli;
        commandLine += cli.value_or(0);
    }
    const auto runs = static_cast<double>(state.iterations());
    Report(state, "small_requests", ours / runs, curl / runs, REQUESTS, "us_per_request");
    if (hasCommandLine) {
        state.counters["curl_cli_us_per_request"] = commandLine / runs / REQUESTS * 1e6;
        Figures::Record("http_small_requests_time_vs_curl_command_line", ours / commandLine, "x");
    }
    state.SetItemsProcessed(state.iterations() * REQUESTS);
}
BENCHMARK(QueueOfSmallRequests)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// 30 files of 1 MiB through the accelerated download queue, beside curl's multi interface with as
// many transfers at once, each into its file.
void ParallelDownloads(benchmark::State& state) {
    Rig rig;
    HttpUtility& client = rig.Client();
    std::vector<std::string> urls;
    for (int i = 0; i < FILES; ++i)
        urls.push_back(rig.ResourceUrl("/bundles/b" + std::to_string(i)));
    double ours = 0;
    double curl = 0;
    for (auto _ : state) {
        int finished = 0;
        for (const std::string& url : urls)
            client.DownloadFile(url, false, "",
                                [&](std::int64_t, const std::string&, const std::string&, bool success) {
                                    if (!success)
                                        state.SkipWithError("a download failed");
                                    ++finished;
                                });
        client.AccelerateDownload();
        ours += rig.RunFrames([&] { return finished == FILES; });
        curl += CurlMultiSeconds(urls, PARALLEL_DOWNLOADS, rig.folder);
    }
    const auto runs = static_cast<double>(state.iterations());
    Report(state, "parallel_downloads", ours / runs, curl / runs, FILES, "us_per_file");
    state.SetBytesProcessed(state.iterations() * FILES * static_cast<std::int64_t>(FILE_BYTES));
}
BENCHMARK(ParallelDownloads)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// A 100 MiB file into the data folder through the download queue, beside curl's multi interface
// writing it into a file too.
void DownloadToFile(benchmark::State& state) {
    Rig rig;
    HttpUtility& client = rig.Client();
    const std::string url = rig.ResourceUrl("/video/big.mp4");
    double ours = 0;
    double curl = 0;
    for (auto _ : state) {
        bool isDone = false;
        client.DownloadFile(url, false, "video/big.mp4",
                            [&](std::int64_t, const std::string&, const std::string&, bool success) {
                                if (!success)
                                    state.SkipWithError("the download failed");
                                isDone = true;
                            });
        ours += rig.RunFrames([&] { return isDone; });
        curl += CurlMultiSeconds({url}, 1, rig.folder);
    }
    const auto runs = static_cast<double>(state.iterations());
    const double mebibytes = static_cast<double>(BIG_BYTES) / (1024.0 * 1024.0);
    state.counters["ours_MiB_per_s"] = mebibytes / (ours / runs);
    state.counters["curl_multi_MiB_per_s"] = mebibytes / (curl / runs);
    RecordRatio(state, "big_download", ours, curl);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(BIG_BYTES));
}
BENCHMARK(DownloadToFile)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
