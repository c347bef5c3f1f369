#pragma once

#include <cstdio>
#include <map>
#include <string>
#include <utility>

#include <benchmark/benchmark.h>

// The figures a benchmark reports for scripts/bench, one line each after the run:
// "FIGURE <name> <measured> <unit>". A benchmark function may run more than once; the last
// value recorded under a name is the one printed.
class Figures {
public:
    static void Record(const std::string& name, double measured, std::string unit) {
        All()[name] = {measured, std::move(unit)};
    }

    static bool Has(const std::string& name) { return All().contains(name); }
    static double Value(const std::string& name) { return All().at(name).first; }

    // What BENCHMARK_MAIN does, then the figures; returns main's exit status.
    static int RunBenchmarks(int argc, char** argv) {
        benchmark::Initialize(&argc, argv);
        if (benchmark::ReportUnrecognizedArguments(argc, argv))
            return 1;
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        return 0;
    }

    static void Print() {
        for (const auto& [name, figure] : All())
            std::printf("FIGURE %s %.6g %s\n", name.c_str(), figure.first, figure.second.c_str());
        std::fflush(stdout);
    }

private:
    static std::map<std::string, std::pair<double, std::string>>& All() {
        static std::map<std::string, std::pair<double, std::string>> figures;
        return figures;
    }
};
