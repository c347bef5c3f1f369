/*
 * Measures how fast ConfigManager takes in fourteen configuration replies, set against the JSON
 * library parsing the same text. Fixture rows are multiplied, wrapped as replies and kept in one
 * static list that both benchmarks and the megabyte count read. For each iteration the store
 * benchmark makes a ConfigManager, gives it an asset source that has nothing, stores the tables
 * and destroys it again. Both benchmarks hand their own clock readings to the library, so setup
 * and teardown outside those readings are not reported as time.
 */
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "server/ConfigAssets.h"
#include "server/ConfigManager.h"

namespace {

constexpr int SCALE = 10; // the fixtures' rows, ten times over

// Pictures are not what is measured: every one is missing and answers at once.
class NoAssets final : public Configs::ConfigAssets {
public:
    // The callback runs inside the call, before it returns, so no answer is left waiting for a
    // later frame.
    void LoadPicture(Configs::PictureKind, const std::string&, PictureDone done) override { done(nullptr, {}); }
    void LoadPathClip(const std::string&, ClipDone done) override { done(nullptr, {}); }
    void LoadPathTracker(const std::string&, TemplateDone done) override { done(nullptr, {}); }
    void DownloadPicture(const std::string&, int, bool, PictureDone done) override { done(nullptr, {}); }
    Configs::Picture FindIcon(const std::string&) override { return nullptr; }
    void ReleaseUnused() override {}
};

nlohmann::ordered_json ReadFixture(const std::string& name) {
    // A file that cannot be opened leaves the text empty, and parsing an empty text throws, so a
    // missing fixture does not pass for an empty table.
    std::ifstream in(std::filesystem::path(STANDIN_FIXTURES_DIR) / "config" / name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return nlohmann::ordered_json::parse(text.str());
}

// Copy k of a row: its integer keys moved by k * step, its text keys suffixed with k.
nlohmann::ordered_json CopyRow(nlohmann::ordered_json row, int k, const std::vector<std::string>& numberKeys,
                               const std::vector<std::string>& textKeys) {
    // The step is 100,000, so courseId 30001 becomes 330001 in copy 3; copies stay apart as long
    // as the original keys span less than that. The contains test comes first because operator[]
    // would add a missing key to the row as null.
    for (const std::string& key : numberKeys) {
        if (row.contains(key) && row[key].is_number_integer())
            row[key] = row[key].get<std::int64_t>() + static_cast<std::int64_t>(k) * 100'000;
    }
    // Copy 0 is suffixed too: the text key abc becomes abc_0, then abc_1 in the next copy.
    for (const std::string& key : textKeys) {
        if (row.contains(key) && row[key].is_string())
            row[key] = row[key].get<std::string>() + "_" + std::to_string(k);
    }
    return row;
}

nlohmann::ordered_json Scaled(const nlohmann::ordered_json& rows, const std::vector<std::string>& numberKeys,
                              const std::vector<std::string>& textKeys = {}) {
    // Starting from an array makes a table without rows come out as an empty array, not as null.
    // Copies follow one another in blocks: rows a and b give a0, b0, a1, b1 and so on to a9, b9.
    // Without key names the rows are repeated unchanged.
    nlohmann::ordered_json scaled = nlohmann::ordered_json::array();
    for (int k = 0; k < SCALE; ++k) {
        for (const nlohmann::ordered_json& row : rows)
            scaled.push_back(CopyRow(row, k, numberKeys, textKeys));
    }
    return scaled;
}

std::string Envelope(const nlohmann::ordered_json& payload) {
    nlohmann::ordered_json reply = {
        {"success", true}, {"message", "success"}, {"msg", ""}, {"code", 0}, {"data", payload}};
    return reply.dump();
}

// The replies of every configuration table, ten times the shipped fixtures, by table number.
const std::vector<std::pair<int, std::string>>& Replies() {
    // Built by the first call and kept until the program ends; later calls return the same strings
    // without reading the fixtures again.
    static const std::vector<std::pair<int, std::string>> replies = [] {
        nlohmann::ordered_json match = ReadFixture("match.json");
        // An integer pathId moves by the same amount in the path lines and in the rows that name a
        // path, so references hold within a copy: path 101 becomes 200101 on both sides in copy 2.
        nlohmann::ordered_json scaledMatch = {
            {"pathLines", Scaled(match["pathLines"], {"pathId"}, {"pathData"})},
            {"configCourses", Scaled(match["configCourses"], {"courseId", "pathId"})},
            {"units", Scaled(match["units"], {"unitId"})},
            {"grades", Scaled(match["grades"], {"levelId", "pathId"})},
            {"trainings", Scaled(match["trainings"], {"trainingId", "pathId"})},
            {"champions", Scaled(match["champions"], {"championId", "pathId"})},
        };
        nlohmann::ordered_json equipment = ReadFixture("equipment.json");
        nlohmann::ordered_json scaledEquipment = {
            {"equipments", Scaled(equipment["equipments"], {}, {"mark"})},
            {"configEquipTypeVos", Scaled(equipment["configEquipTypeVos"], {"equipTypeId"})},
        };
        return std::vector<std::pair<int, std::string>>{
            {1, Envelope(scaledMatch)},
            {2, Envelope(Scaled(ReadFixture("careers.json"), {"rewardlevel"}))},
            {3, Envelope(scaledEquipment)},
            {4, Envelope(Scaled(ReadFixture("cities.json"), {"cityId"}))},
            {5, Envelope(Scaled(ReadFixture("items.json"), {}, {"itemId"}))},
            {6, Envelope(Scaled(ReadFixture("reward-types.json"), {"rewardId"}))},
            {7, Envelope(Scaled(ReadFixture("course-data.json"), {}, {"courseId"}))},
            {8, Envelope(Scaled(ReadFixture("hints.json"), {"hintId"}))},
            {9, Envelope(Scaled(ReadFixture("course-options.json"), {}))},
            {10, Envelope(Scaled(ReadFixture("titles.json"), {"id"}))},
            {11, Envelope(Scaled(ReadFixture("pilots.json"), {"pilotId"}))},
            {12, Envelope(Scaled(ReadFixture("dynamics.json"), {"dynamicType"}))},
            {14, Envelope(Scaled(ReadFixture("filters.json"), {"filterId"}))},
            {16, Envelope(Scaled(ReadFixture("channels.json"), {"textId"}))},
        };
    }();
    return replies;
}

double Megabytes() {
    // Counts the envelopes as well as the rows, in megabytes of 1,000,000 bytes.
    std::size_t bytes = 0;
    for (const auto& [table, text] : Replies())
        bytes += text.size();
    return static_cast<double>(bytes) / 1e6;
}

// The JSON library alone reading the same bytes.
double PlainParseSeconds() {
    const auto start = std::chrono::steady_clock::now();
    // Each parsed document is a temporary freed within the loop, so the time includes releasing
    // it. DoNotOptimize keeps the compiler from dropping a result that nobody reads.
    for (const auto& [table, text] : Replies())
        benchmark::DoNotOptimize(nlohmann::json::parse(text));
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Every table stored into a fresh store: envelopes read, records decoded leniently, keyed,
// step sums and pilot lists computed; compared with a plain parse of the same bytes.
void LoadEveryTable(benchmark::State& state) {
    Engine engine;
    double loadSeconds = 0;
    double parseSeconds = 0;
    for (auto _ : state) {
        ConfigManager& store = ConfigManager::Initialize();
        store.SetAssets(std::make_unique<NoAssets>());
        // The clock starts once the store exists and has its assets, which leaves their setup out
        // of the load time.
        const auto start = std::chrono::steady_clock::now();
        for (const auto& [table, text] : Replies())
            store.StoreTable(table, text);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        loadSeconds += seconds;
        // Parsing in the same iteration, right after the load, exposes both sums to similar
        // machine conditions. It lies outside the time already handed to the library.
        parseSeconds += PlainParseSeconds();
        benchmark::DoNotOptimize(store.DictCourseData().Size());
        // The store is destroyed and a frame stepped before the next iteration initializes another
        // one; neither is timed.
        Object::Destroy(store.gameObject());
        engine.Step(1.0 / 30.0);
    }
    // The seconds are sums over the iterations, so the bytes are multiplied by the iterations too:
    // 0.4 s over 10 iterations of 2 MB is 400 / 20 = 20 ms per MB. The ratio needs no such step,
    // as both its sums cover the same iterations.
    const double megabytes = Megabytes() * static_cast<double>(state.iterations());
    state.counters["ms_per_MB"] = loadSeconds * 1000.0 / megabytes;
    state.counters["plain_parse_ms_per_MB"] = parseSeconds * 1000.0 / megabytes;
    state.counters["ratio_to_plain_parse"] = loadSeconds / parseSeconds;
    state.counters["MB"] = Megabytes();
    state.SetLabel("14 tables, 10x fixtures");
}
// With manual time the library relies on SetIterationTime, which therefore has to be called in
// each iteration.
BENCHMARK(LoadEveryTable)->UseManualTime()->Unit(benchmark::kMillisecond);

void PlainParse(benchmark::State& state) {
    double seconds = 0;
    for (auto _ : state) {
        const double iteration = PlainParseSeconds();
        state.SetIterationTime(iteration);
        seconds += iteration;
    }
    state.counters["ms_per_MB"] = seconds * 1000.0 / (Megabytes() * static_cast<double>(state.iterations()));
    state.SetLabel("the JSON library alone, same bytes");
}
BENCHMARK(PlainParse)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
