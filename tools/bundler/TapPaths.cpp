/*
 * Builds a Markdown document with one section for each prefab file below the Prefabs folder.
 * Document collects and sorts the files, parses each into a view template, asks ViewTapPaths for
 * its paths and has Line turn each path into a bullet. The text is returned, not written, and the
 * first file that cannot be read or parsed ends the run with its error.
 */
#include "bundler/TapPaths.h"

#include <algorithm>
#include <vector>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "platform/store/DataFolder.h"
#include "platform/ui/ViewTapPaths.h"
#include "platform/ui/ViewTemplate.h"

namespace TapPaths {

namespace {

// The optional parts follow in a fixed order: text, hidden, rows, content. A path "Panel/Ok" of
// kind "button" with step "tap" and text "OK" gives the path in backquotes, then: button (tap)
// "OK".
std::string Line(const ViewTapPath& entry) {
    std::string line =
        fmt::format("- `{}`: {} ({})", entry.path, fmt::join(entry.kinds, ", "), fmt::join(entry.steps, ", "));
    if (!entry.text.empty())
        line += fmt::format(" \"{}\"", entry.text);
    if (entry.isHidden)
        line += ", hidden at first";
    if (!entry.rows.empty())
        line += fmt::format("; its rows, made when the data arrives, are `{}` (N from 0)", entry.rows);
    if (!entry.content.empty())
        line += fmt::format("; its content `{}` holds what the screen puts there (the snapshots' titles name it)",
                            entry.content);
    return line;
}

} // namespace

Result<std::string> Document(const std::filesystem::path& assetsDir) {
    const std::filesystem::path prefabs = assetsDir / "Prefabs";
    std::vector<std::filesystem::path> templates;
    std::error_code error;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(prefabs, error))
        if (entry.is_regular_file() && entry.path().extension() == ".prefab")
            templates.push_back(entry.path());
    // When the folder cannot be opened the iterator starts at its end, so the loop does nothing
    // and the failure shows up only here.
    if (error)
        return Error::NotFound(fmt::format("cannot list {}: {}", prefabs.string(), error.message()));
    // Directory order is unspecified; sorting makes the same templates give the same document on
    // each run.
    std::sort(templates.begin(), templates.end());

    std::string document = "# Tap paths of the screens\n\n"
                           "Written by `tappaths --assets assets --out docs/tap-paths.md` from the screen templates "
                           "in `assets/Prefabs/`;\na test keeps it equal to what the tool writes. A rider file's step "
                           "names the screen (`\"on\"`) and one of\nthese paths (`\"tap\"`, `\"type\"`, `\"choose\"` "
                           "or `\"drag\"`; the format is in `sim/README.md`). A path that is\n\"hidden at first\" "
                           "can be tapped once the screen shows it. The snapshots (`--snapshot`) carry each\nshape's "
                           "path too, as its `<title>`.\n";
    for (const std::filesystem::path& file : templates) {
        const std::filesystem::path branch = file.parent_path().filename();
        // Only the last folder counts: "Prefabs/Main/Login.prefab" is labelled "Main/Login", and a
        // file in "Prefabs/A/B" gets a label that starts with "B/".
        const std::string label = branch.string() + "/" + file.stem().string();
        Result<std::string> text = Files::ReadText(file);
        if (!text)
            return text.error();
        Result<std::shared_ptr<const ViewTemplate>> view = ViewTemplate::Parse(*text, label);
        if (!view)
            return Error::BadData(file.string() + ": " + view.error().message);
        const std::vector<ViewTapPath> paths = ViewTapPaths::Of((*view)->root());
        document += fmt::format("\n## {}\n\n", label);
        // A screen without paths keeps its heading, so it is still seen to have been covered.
        if (paths.empty())
            document += "Nothing to tap.\n";
        for (const ViewTapPath& entry : paths)
            document += Line(entry) + "\n";
    }
    return document;
}

} // namespace TapPaths
