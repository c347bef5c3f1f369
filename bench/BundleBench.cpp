/*
 * Measures two costs of bundle loading: the start-up check of a folder of valid bundles, and one
 * frame of the resource loader under constant load. Each benchmark writes its own bundles into a
 * temporary folder, points the process-wide DataFolder at it and only then creates an engine. The
 * check runs until its callback reports the end, and md5sum over the same files gives the
 * yardstick. The loader is kept busy by requesting a new asset for each one that finished. Both
 * raise a RestartNotice and step one more frame while their engine still exists.
 */
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "Figures.h"
#include "base/RestartNotice.h"
#include "loading/BundleCheck.h"
#include "loading/ResourceManager.h"
#include "loading/ResourcesLoader.h"
#include "platform/assets/AssetFile.h"
#include "platform/assets/BundleManifest.h"
#include "platform/assets/BundleWriter.h"
#include "platform/codec/Md5.h"
#include "platform/core/Engine.h"
#include "platform/store/DataFolder.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// Sizes are drawn evenly from 0.5 to 5 MiB, 2.75 MiB on average, so the folder takes about 550 MiB
// of disk.
constexpr int CHECK_BUNDLES = 200;
constexpr std::size_t MIN_BUNDLE_BYTES = 512 * 1024;
constexpr std::size_t MAX_BUNDLE_BYTES = 5 * 1024 * 1024;

// Takes the generator by reference, so each call continues its sequence and the bundles differ
// from one another.
std::vector<std::byte> RandomBytes(std::mt19937& random, std::size_t size) {
    std::vector<std::byte> bytes(size);
    for (std::byte& b : bytes)
        b = static_cast<std::byte>(random() & 0xFF);
    return bytes;
}

// Turns a failed step of the preparation into an exception, so that no figure is taken over an
// incomplete set of files.
void Require(const Result<void>& result) {
    if (!result)
        throw std::runtime_error(result.error().message);
}

// A data folder with CHECK_BUNDLES valid bundles of 0.5 to 5 MB and their digest list.
struct CheckFolder {
    // DataFolder is pointed at this path, so the folder has to live as long as the checks that
    // read it.
    TempDir data;
    std::vector<ResourceManager::MD5Data> list;

    CheckFolder() {
        // The fixed seed gives the same sizes and contents on every run with the same standard
        // library, which keeps figures comparable.
        std::mt19937 random(42);
        std::uniform_int_distribution<std::size_t> size(MIN_BUNDLE_BYTES, MAX_BUNDLE_BYTES);
        for (int i = 0; i < CHECK_BUNDLES; ++i) {
            const std::string name = "bench/bundle" + std::to_string(i);
            BundleWriter writer(name);
            Require(writer.AddAsset("Assets/Bench/" + std::to_string(i) + ".bytes", AssetType::TextAsset,
                                    RandomBytes(random, size(random))));
            const fs::path file = data.Path() / "AssetBundles" / name;
            Require(writer.WriteFile(file));
            // Size and digest are taken from the written file, not from the random payload, so
            // they match what the check finds on disk. Bundle 7 is listed as "/bench/bundle7" and
            // lies at AssetBundles/bench/bundle7.
            ResourceManager::MD5Data entry;
            entry.file = "/" + name;
            entry.size = fs::file_size(file);
            entry.md5 = Md5::OfFile(file).value();
            entry.bytes = entry.size;
            list.push_back(entry);
        }
    }

    std::uint64_t Bytes() const {
        std::uint64_t sum = 0;
        for (const ResourceManager::MD5Data& entry : list)
            sum += entry.size;
        return sum;
    }
};

// The loading view of the benchmark: it finishes when it shows 100 %.
class CountingView final : public BundleCheckView {
public:
    // Only stores the callback; ShowProgress runs it once the count reaches the total.
    void KeepUntilFinished(std::function<void()> done) override { finished = std::move(done); }
    void CanQuit(bool) override {}
    void ShowProgress(std::uint64_t count, std::uint64_t total, const std::string&) override {
        ++reports;
        // The member is emptied before the callback runs, so a second report of 100 % cannot
        // finish the check twice.
        if (count == total && finished)
            std::exchange(finished, nullptr)();
    }
    void Confirm(const std::string& message, const std::string&, std::function<void()>, const std::string&,
                 std::function<void()>) override {
        // Nobody answers a dialog here, and the benchmark would step frames forever waiting for
        // the end of the check.
        throw std::runtime_error("unexpected dialog: " + message);
    }
    void Quit() override {}

    int reports = 0;
    std::function<void()> finished;
};

// Wall time of a shell command, the start of the shell and its processes included. For a pipeline
// the shell reports the status of the last command, here xargs, which fails when one of its md5sum
// calls does.
double SecondsOf(const std::string& command) {
    const auto started = std::chrono::steady_clock::now();
    if (std::system(command.c_str()) != 0)
        throw std::runtime_error("failed: " + command);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
}

// The leading slash of an entry is cut off because joining a path with an absolute one drops the
// left side: "/bench/bundle0" alone would lose the data folder. The single quotes hold only while
// the folder's path has none itself.
std::string QuotedFiles(const CheckFolder& folder) {
    std::string files;
    for (const ResourceManager::MD5Data& entry : folder.list)
        files += " '" + (folder.data.Path() / "AssetBundles" / entry.file.substr(1)).string() + "'";
    return files;
}

// The whole start-up check over valid local bundles (the hashing workers, the frames that wait
// for them, the decision), paired in each run with md5sum over the same files as one process
// and as one process a file on every core.
void StartupCheckOverTwoHundredBundles(benchmark::State& state) {
    CheckFolder folder;
    DataFolder::Set(folder.data.Path());
    const std::string files = QuotedFiles(folder);
    const std::string md5sum = "md5sum" + files + " > /dev/null";
    // printf puts one path on each line, and xargs starts one md5sum for each, as many at a time
    // as there are cores.
    const std::string everyCore = "printf '%s\\n'" + files + " | xargs -n 1 -P \"$(nproc)\" md5sum > /dev/null";
    std::vector<double> checkRuns;
    std::vector<double> md5sumRuns;
    std::vector<double> everyCoreRuns;
    for (auto _ : state) {
        Engine engine;
        ResourceManager::Initialize();
        BundleCheck& check = GameObject::Create("Main").AddComponent<BundleCheck>();
        bool isInstalled = false;
        // The clock starts after the engine and the component exist, so check_s leaves out their
        // creation, which the benchmark's own time includes.
        const auto started = std::chrono::steady_clock::now();
        check.Begin(std::make_unique<CountingView>(), folder.list, [&] { isInstalled = true; });
        while (!isInstalled) {
            check.WaitForHashing(std::chrono::milliseconds(5));
            // The 1/30 s is game time only; the loop does not sleep to match it, so the check is
            // not held to a frame rate.
            engine.Step(1.0 / 30.0);
        }
        checkRuns.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
        // All files match their digests, so an entry here would mean that the run timed something
        // other than accepting valid bundles.
        if (!check.Updates().empty())
            throw std::runtime_error("a valid bundle was taken for an update");
        RestartNotice().Raise();
        engine.Step(1.0 / 30.0);

        // md5sum runs in the same iteration, so that the machine's load falls on all three alike,
        // but outside the benchmark's own time.
        state.PauseTiming();
        md5sumRuns.push_back(SecondsOf(md5sum));
        everyCoreRuns.push_back(SecondsOf(everyCore));
        state.ResumeTiming();
    }
    const double check = Figures::Median(checkRuns);
    state.counters["check_s"] = check;
    state.counters["md5sum_s"] = Figures::Median(md5sumRuns);
    state.counters["md5sum_every_core_s"] = Figures::Median(everyCoreRuns);
    state.counters["MB"] = static_cast<double>(folder.Bytes()) / (1024.0 * 1024.0);
    state.SetBytesProcessed(static_cast<std::int64_t>(folder.Bytes()) * state.iterations());
    Figures::Record("bundle_check_200", check, "s");
    // Speeds against md5sum: above 1 the check is faster.
    Figures::Record("bundle_check_speed_vs_md5sum", Figures::Median(md5sumRuns) / check, "x");
    // With a check of 0.5 s and 0.4 s for md5sum on every core, this records 0.8: the check is
    // slower.
    Figures::Record("bundle_check_speed_vs_md5sum_every_core", Figures::Median(everyCoreRuns) / check, "x");
}
// Real time counts because hashing happens on worker threads, which the main thread's CPU time
// would miss.
BENCHMARK(StartupCheckOverTwoHundredBundles)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

constexpr int LOADER_BUNDLES = 100;
constexpr int ASSETS_PER_BUNDLE = 10;
constexpr int TASKS_IN_FLIGHT = 1000;

// One frame of the loader with 1,000 load tasks in flight at the start-up speed 5: tasks waiting
// for their bundles, tasks ready to run, bundles opening and unloading as auto-released tasks
// return their uses. Every task that finished is replaced before the next frame.
void LoaderFrameWithAThousandTasks(benchmark::State& state) {
    TempDir data;
    DataFolder::Set(data.Path());
    std::vector<BundleManifest::Bundle> listed;
    for (int b = 0; b < LOADER_BUNDLES; ++b) {
        const std::string name = "bench/loader" + std::to_string(b);
        BundleWriter writer(name);
        for (int a = 0; a < ASSETS_PER_BUNDLE; ++a) {
            std::string text = "asset " + std::to_string(a) + " of " + name;
            const auto* begin = reinterpret_cast<const std::byte*>(text.data());
            Require(writer.AddAsset("Assets/Loader/" + std::to_string(b) + "/" + std::to_string(a) + ".txt",
                                    AssetType::TextAsset, std::vector<std::byte>(begin, begin + text.size())));
        }
        std::vector<std::string> dependencies;
        // Each bundle depends on the one at half its number, as in 9, 4, 2, 1, 0. A dependency
        // always has a lower number, so there are no cycles, and the longest chain has seven
        // links.
        if (b > 0)
            dependencies.push_back("bench/loader" + std::to_string(b / 2));
        for (const std::string& dependency : dependencies)
            Require(writer.AddDependency(dependency));
        Require(writer.WriteFile(data.Path() / "AssetBundles" / name));
        listed.push_back({name, dependencies});
    }
    auto manifest = BundleManifest::FromBundles(std::move(listed));
    if (!manifest)
        throw std::runtime_error(manifest.error().message);
    auto bytes = (*manifest)->BuildBundle();
    if (!bytes)
        throw std::runtime_error(bytes.error().message);
    // The manifest is written as a bundle of its own beside the others, before the loader is
    // initialized.
    Require(AssetFile::WriteAtomically(data.Path() / "AssetBundles" / "Android", *bytes));

    Engine engine;
    ResourcesLoader& loader = ResourcesLoader::Initialize();
    loader.SetSpeed(5);
    // inFlight counts requests whose callback has not run yet; next counts all requests and is
    // never reset.
    int inFlight = 0;
    int next = 0;
    auto topUp = [&] {
        while (inFlight < TASKS_IN_FLIGHT) {
            // The bundle changes with every request and the asset after each round of 100: request
            // 250 takes asset 2 of bundle 50, and request 1,000 starts again at asset 0 of bundle
            // 0.
            const int b = next % LOADER_BUNDLES;
            const int a = (next / LOADER_BUNDLES) % ASSETS_PER_BUNDLE;
            ++next;
            ++inFlight;
            // The callback changes inFlight by reference, so that variable must outlive every
            // frame that can still finish a task.
            loader.LoadAsset<TextAsset>(
                "bench/loader" + std::to_string(b),
                "Assets/Loader/" + std::to_string(b) + "/" + std::to_string(a) + ".txt",
                [&](std::shared_ptr<const TextAsset> asset, LoadTaskHandle) {
                    benchmark::DoNotOptimize(asset);
                    --inFlight;
                },
                true);
        }
    };
    topUp();
    for (auto _ : state) {
        engine.Step(1.0 / 30.0);
        // Issuing the replacements is not timed; the figure covers the engine's step alone.
        state.PauseTiming();
        topUp();
        state.ResumeTiming();
    }
    // After the last top-up exactly 1,000 tasks are open, so the rest of the requests have
    // finished: 1,250 requested means 250 done.
    state.counters["tasks_done"] = static_cast<double>(next - TASKS_IN_FLIGHT);
    state.SetLabel("per frame");
    RestartNotice().Raise();
    engine.Step(1.0 / 30.0);
}
BENCHMARK(LoaderFrameWithAThousandTasks)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
