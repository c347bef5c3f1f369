/*
 * Compares the route list printed by the executable with the one kept in the docs folder, so a
 * changed route fails the test until the document is written again.
 */
#include <cstdio>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/store/DataFolder.h"

namespace {

// The standard output of the stand-in executable run with these arguments.
std::string OutputOf(const std::string& arguments) {
    std::string output;
    // Drops standard error, so log lines cannot mix with the list.
    FILE* pipe = popen((std::string(STANDIN_EXECUTABLE) + " " + arguments + " 2>/dev/null").c_str(), "r");
    if (!pipe)
        return output;
    char buffer[4096];
    for (std::size_t got; (got = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        output.append(buffer, got);
    pclose(pipe);
    return output;
}

TEST(StandinRoutesDocTest, TheDocumentListsTheRoutesTheExecutableServes) {
    const std::string listed = OutputOf("--list-routes --http-port 0 --udp-port 0");
    ASSERT_NE(listed.find("- `POST /role/login`"), std::string::npos) << listed;
    Result<std::string> kept = Files::ReadText(std::filesystem::path(CYCLEGAME_DOCS_DIR) / "standin-routes.md");
    ASSERT_TRUE(kept) << kept.error().message;
    // Compared inside EXPECT_TRUE so that a mismatch prints the command to run, not both whole
    // texts.
    EXPECT_TRUE(listed == *kept) << "run: build/dev/standin/standin --list-routes > docs/standin-routes.md";
}

} // namespace
