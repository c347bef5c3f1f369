#pragma once

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

// The figures a benchmark reports for scripts/bench, one line each after the run:
// "FIGURE <name> <measured> <unit>". A benchmark function may run more than once (repetitions);
// the median of the values recorded under a name is the one printed.
class Figures {
public:
    static void Record(const std::string& name, double measured, std::string unit) {
        Figure& figure = All()[name];
        figure.samples.push_back(measured);
        figure.unit = std::move(unit);
    }

    static bool Has(const std::string& name) { return All().contains(name); }
    static double Value(const std::string& name) { return Median(All().at(name).samples); }

    static double Median(std::vector<double> values) {
        std::sort(values.begin(), values.end());
        const std::size_t middle = values.size() / 2;
        return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
    }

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
            std::printf("FIGURE %s %.6g %s\n", name.c_str(), Value(name), figure.unit.c_str());
        std::fflush(stdout);
    }

private:
    struct Figure {
        std::vector<double> samples;
        std::string unit;
    };

    static std::map<std::string, Figure>& All() {
        static std::map<std::string, Figure> figures;
        return figures;
    }
};
