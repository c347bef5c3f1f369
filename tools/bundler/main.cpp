/*
 * Command line front end of the bundler: it parses the options, hands them to Bundler::Run and
 * prints the report. Errors go to stderr with exit code 1, even under --quiet.
 */
#include <cstdio>

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include "bundler/Bundler.h"

int main(int argc, char** argv) {
    CLI::App app{"Packs the assets folder into asset bundles, the manifest bundle and md5.json."};
    BundlerOptions options;
    bool isQuiet = false;
    app.add_option("--assets", options.assetsDir, "the assets folder")->required()->check(CLI::ExistingDirectory);
    // Unlike --assets, this folder is not checked for existence, so a first run can name a new
    // one.
    app.add_option("--out", options.outputDir, "the folder that receives the bundles")->required();
    app.add_flag("-q,--quiet", isQuiet, "print errors only");
    CLI11_PARSE(app, argc, argv);

    Result<BundlerReport> report = Bundler::Run(options);
    if (!report) {
        fmt::print(stderr, "bundler: {}\n", report.error().message);
        return 1;
    }
    if (!isQuiet) {
        // The file list also holds the manifest, hence the minus one: 12 bundles make 13 files.
        fmt::print("bundler: {} bundles with {} assets, the manifest and md5.json in {}\n", report->files.size() - 1,
                   report->assetCount, options.outputDir.string());
        for (const std::string& removed : report->removedFiles)
            fmt::print("bundler: removed the stale bundle {}\n", removed);
        if (!report->unbundledFiles.empty())
            fmt::print("bundler: {} files lie outside every bundle.json and were left out\n",
                       report->unbundledFiles.size());
    }
    return 0;
}
