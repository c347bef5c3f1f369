/*
 * Keeps tap-paths.md in step with the shipped templates and with the riders' scripts. One test
 * generates the document again and compares it with the kept file; the other takes each path the
 * riders' steps use and looks for it in its screen's section. The second test works on the freshly
 * generated text, so it does not depend on the kept file being up to date.
 */
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "bundler/TapPaths.h"
#include "platform/store/DataFolder.h"

namespace {

const std::filesystem::path DOCUMENT = std::filesystem::path(CYCLEGAME_DOCS_DIR) / "tap-paths.md";

TEST(TapPathsDocTest, TheDocumentIsWhatTheToolWritesFromTheShippedTemplates) {
    Result<std::string> written = TapPaths::Document(CYCLEGAME_ASSETS_DIR);
    ASSERT_TRUE(written) << written.error().message;
    Result<std::string> kept = Files::ReadText(DOCUMENT);
    ASSERT_TRUE(kept) << kept.error().message;
    // Compared as a plain condition, so a mismatch prints the command below and not two whole
    // documents.
    EXPECT_TRUE(*written == *kept)
        << "run: build/run/tools/bundler/tappaths --assets assets --out docs/tap-paths.md (after scripts/build-run)";
}

TEST(TapPathsDocTest, EveryPathTheShippedRidersUseIsListedUnderItsScreen) {
    Result<std::string> document = TapPaths::Document(CYCLEGAME_ASSETS_DIR);
    ASSERT_TRUE(document);
    int checked = 0;
    for (const auto& entry : std::filesystem::directory_iterator(CYCLEGAME_RIDERS_DIR)) {
        Result<std::string> text = Files::ReadText(entry.path());
        ASSERT_TRUE(text);
        const nlohmann::json rider = nlohmann::json::parse(*text);
        // Both lists of steps are checked alike, so they are joined; their order does not matter
        // here.
        nlohmann::json steps = rider.value("taps", nlohmann::json::array());
        for (const nlohmann::json& step : rider.value("startTaps", nlohmann::json::array()))
            steps.push_back(step);
        for (const nlohmann::json& step : steps) {
            const std::string screen = step.value("on", "");
            std::string path;
            for (const char* kind : {"tap", "type", "choose", "drag"})
                if (step.contains(kind))
                    path = step.value(kind, "");
            if (screen.empty() || path.empty())
                continue; // a wait for a dialog or a pause names no path
            SCOPED_TRACE(entry.path().filename().string() + ": " + screen + " " + path);
            // The slash in front and the blank line behind make the whole name match, so a screen
            // is not found by the end of a longer name.
            const std::size_t section = document->find("/" + screen + "\n\n");
            ASSERT_NE(section, std::string::npos) << "the screen has a section";
            // The last section has no heading after it. The end is then npos, and substr stops at
            // the end of the document.
            const std::size_t end = document->find("\n## ", section);
            const std::string listed = document->substr(section, end - section);
            // A list row's path starts with the list's rows as the document spells them.
            const std::size_t row = path.find("/Viewport/Content/");
            // The document writes one row for all of a list's rows:
            // "List/Viewport/Content/3/Button" is looked up as "List/Viewport/Content/N".
            const std::string named =
                row == std::string::npos ? "`" + path + "`" : "`" + path.substr(0, row) + "/Viewport/Content/N`";
            // What a screen puts into a scroll area's content is below the content's path.
            bool isInContent = false;
            const std::string CONTENT = "its content `";
            for (std::size_t at = listed.find(CONTENT); at != std::string::npos; at = listed.find(CONTENT, at + 1)) {
                const std::size_t start = at + CONTENT.size();
                const std::string content = listed.substr(start, listed.find('`', start) - start);
                // The added slash keeps a path under "Content2" from passing as one under
                // "Content".
                isInContent = isInContent || path.starts_with(content + "/");
            }
            EXPECT_TRUE(listed.find(named) != std::string::npos || isInContent) << named;
            ++checked;
        }
    }
    // Fails when the riders' files are gone or their keys have changed, as the loops would then
    // check nothing.
    EXPECT_GT(checked, 20);
}

} // namespace
