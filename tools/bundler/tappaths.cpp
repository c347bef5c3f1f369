/*
 * Runs TapPaths::Document on the assets folder and saves the text it returns; a failure in either
 * step prints to stderr and exits with 1.
 */
#include "bundler/TapPaths.h"

#include <cstdio>
#include <string>

#include <CLI/CLI.hpp>

#include "platform/store/DataFolder.h"

// Writes docs/tap-paths.md: the paths a rider file can tap on each screen template.
int main(int argc, char** argv) {
    CLI::App app{"tappaths: the tap paths of every screen template"};
    // Both defaults are relative to the working directory. The directory check runs only on a
    // value given by the user, so a missing default folder surfaces as an error from Document.
    std::string assets = "assets";
    std::string out = "docs/tap-paths.md";
    app.add_option("--assets", assets, "the assets folder")->check(CLI::ExistingDirectory)->capture_default_str();
    app.add_option("--out", out, "the file to write")->capture_default_str();
    CLI11_PARSE(app, argc, argv);
    Result<std::string> document = TapPaths::Document(assets);
    if (!document) {
        std::fprintf(stderr, "tappaths: %s\n", document.error().message.c_str());
        return 1;
    }
    if (Result<void> written = Files::WriteAtomically(out, *document); !written) {
        std::fprintf(stderr, "tappaths: %s\n", written.error().message.c_str());
        return 1;
    }
    return 0;
}
