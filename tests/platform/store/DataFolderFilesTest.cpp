/*
 * Checks the file layer of the data folder on a temporary folder: writes that leave files readable
 * by their owner only, reads that refuse anything but a plain file, damaged files moved aside, and
 * the removal of half-written files. The fixture points the data folder there first and then
 * reloads the settings, so they work on that folder too.
 */
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/store/DataFolder.h"
#include "platform/store/Settings.h"
#include "support/TempDir.h"

namespace {

unsigned ModeOf(const std::filesystem::path& file) {
    struct stat info {};
    EXPECT_EQ(::stat(file.c_str(), &info), 0) << file;
    // The mask drops the bits for the file type and keeps the permissions.
    return info.st_mode & 0777;
}

class DataFolderFilesTest : public ::testing::Test {
protected:
    DataFolderFilesTest() {
        DataFolder::Set(folder.Path());
        Settings::Reload();
    }
    // This body runs before the members are destroyed, so the temporary folder still exists during
    // the reload.
    ~DataFolderFilesTest() override { Settings::Reload(); }

    TempDir folder;
};

TEST_F(DataFolderFilesTest, WritesEveryFileOwnerOnlyEvenWhereOneWasOpenToAll) {
    const std::filesystem::path fresh = folder / "fresh.json";
    ASSERT_TRUE(Files::WriteAtomically(fresh, "{}"));
    EXPECT_EQ(ModeOf(fresh), 0600u);

    const std::filesystem::path older = folder / "older.json";
    // Starts from a file that others may read, to show that the new mode comes from the write and
    // isn't taken over from the old file.
    folder.Write("older.json", "{}");
    ::chmod(older.c_str(), 0644);
    ASSERT_TRUE(Files::WriteAtomically(older, R"({"a": 1})"));
    EXPECT_EQ(ModeOf(older), 0600u);
    EXPECT_EQ(folder.Read("older.json"), R"({"a": 1})");

    Settings::SetInt("first", 1);
    EXPECT_EQ(ModeOf(Settings::File()), 0600u);
}

TEST_F(DataFolderFilesTest, RefusesToReadAFolderOrAPipeAsAFile) {
    std::filesystem::create_directory(folder / "folder.json");
    ::mkfifo((folder / "pipe.json").c_str(), 0600);
    // Opening a pipe that has no writer normally blocks, so the read has to refuse it without
    // waiting for data.
    for (const char* name : {"folder.json", "pipe.json"}) {
        SCOPED_TRACE(name);
        Result<std::string> text = Files::ReadText(folder / name);
        ASSERT_FALSE(text);
        EXPECT_EQ(text.error().kind, Error::Kind::BadData);
    }
    EXPECT_EQ(Files::ReadText(folder / "missing.json").error().kind, Error::Kind::NotFound);
}

TEST_F(DataFolderFilesTest, SetsADamagedFileAsideUnderANewName) {
    folder.Write("Accounts.json", "{broken");
    Result<std::filesystem::path> aside = Files::SetAside(folder / "Accounts.json", "not valid JSON");
    ASSERT_TRUE(aside);
    EXPECT_FALSE(std::filesystem::exists(folder / "Accounts.json"));
    // Only the start of the name is checked, as the part after the dash varies.
    EXPECT_TRUE(aside->filename().string().starts_with("Accounts.json.damaged-")) << *aside;
    // The damaged text is kept as it was, so it can still be looked at or rescued.
    EXPECT_EQ(Files::ReadText(*aside).value_or(""), "{broken");
    EXPECT_FALSE(Files::SetAside(folder / "missing.json", "gone"));
}

TEST_F(DataFolderFilesTest, RemovesOnlyTheLeftoversOfInterruptedWritesAtStart) {
    // A leftover has a name, then ".tmp" or ".part", then digits up to the end. Those in
    // subfolders count as well.
    const std::vector<std::string> LEFTOVERS = {"Accounts.json.tmp3141592653", "settings.json.tmp0",
                                                "cache/pictures/head.png.part12", "bundles/ui.bundle.part1"};
    // Near misses: no digits, a letter before the digits, more text after them, nothing before the
    // dot, or no dot at all.
    const std::vector<std::string> KEPT = {
        "Accounts.json", "notes.tmp",      "notes.part",  "a.tmpx1", "a.tmp1.json",
        ".tmp5",         "report.partial", "cache/x.png", "tmp12",   "Accounts.json.damaged-638000000000000000"};
    std::filesystem::create_directories(folder / "cache/pictures");
    std::filesystem::create_directories(folder / "bundles");
    for (const std::string& name : LEFTOVERS)
        folder.Write(name, "half");
    for (const std::string& name : KEPT)
        folder.Write(name, "whole");
    // A link named like a leftover, pointing outside: neither it nor its target goes.
    TempDir outside;
    outside.Write("precious.tmp7", "keep me");
    std::filesystem::create_symlink(outside / "precious.tmp7", folder / "link.tmp7");
    // A linked folder must not be entered either, or the file with a leftover's name inside it
    // would be lost.
    std::filesystem::create_directory_symlink(outside.Path(), folder / "elsewhere");
    // A folder named like a leftover is no file of an interrupted write.
    std::filesystem::create_directory(folder / "folder.tmp9");

    DataFolder::RemoveLeftovers();

    for (const std::string& name : LEFTOVERS) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(std::filesystem::exists(folder / name));
    }
    for (const std::string& name : KEPT) {
        SCOPED_TRACE(name);
        EXPECT_EQ(folder.Read(name), "whole");
    }
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "link.tmp7"));
    EXPECT_EQ(outside.Read("precious.tmp7"), "keep me");
    EXPECT_TRUE(std::filesystem::is_directory(folder / "folder.tmp9"));
}

} // namespace
