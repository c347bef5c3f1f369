#pragma once

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

// The figures a benchmark reports for scripts/bench, one line each when the program ends:
// "FIGURE <name> <measured> <unit>". A benchmark function may run more than once (repetitions);
// the median of the values recorded under a name is the one printed.
class Figures {
public:
    static void Record(const std::string& name, double measured, std::string unit) {
        Figure& figure = Stored().figures[name];
        figure.samples.push_back(measured);
        figure.unit = std::move(unit);
    }

    // A figure printed as the quotient of two others, when both were recorded.
    static void RecordRatio(const std::string& name, std::string numerator, std::string denominator) {
        Stored().ratios[name] = {std::move(numerator), std::move(denominator)};
    }

    static double Median(std::vector<double> values) {
        std::sort(values.begin(), values.end());
        const std::size_t middle = values.size() / 2;
        return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
    }

private:
    struct Figure {
        std::vector<double> samples;
        std::string unit;
    };
    struct Store {
        std::map<std::string, Figure> figures;
        std::map<std::string, std::pair<std::string, std::string>> ratios; // numerator, denominator
    };

    static void Print() {
        std::map<std::string, Figure>& figures = Stored().figures;
        for (const auto& [name, parts] : Stored().ratios)
            if (figures.contains(parts.first) && figures.contains(parts.second))
                figures[name] = {{Median(figures[parts.first].samples) / Median(figures[parts.second].samples)}, "x"};
        for (const auto& [name, figure] : figures)
            std::printf("FIGURE %s %.6g %s\n", name.c_str(), Median(figure.samples), figure.unit.c_str());
        std::fflush(stdout);
    }

    static Store& Stored() {
        static Store store;
        // Registered after the store exists, so that it runs before the store is destroyed.
        static const bool isPrintedAtExit = std::atexit(&Figures::Print) == 0;
        (void)isPrintedAtExit;
        return store;
    }
};
