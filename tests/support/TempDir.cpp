/*
 * Makes a folder with a random number in its name, reads and writes files below it, and deletes it
 * at the end.
 */
#include "support/TempDir.h"

#include <fstream>
#include <random>
#include <sstream>

TempDir::TempDir() {
    std::random_device device;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::filesystem::path candidate =
            std::filesystem::temp_directory_path() / ("cyclegame-test-" + std::to_string(device()));
        // False means that the name was taken. Another number is then tried, so a folder that was
        // already there is neither used nor removed by the destructor.
        if (std::filesystem::create_directory(candidate)) {
            path = candidate;
            return;
        }
    }
    throw std::runtime_error("no temporary folder");
}

TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

void TempDir::Write(const std::string& name, const std::string& content) const {
    std::filesystem::path file = path / name;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out << content;
}

std::string TempDir::Read(const std::string& name) const {
    // A file that cannot be opened reads as an empty string.
    std::ifstream in(path / name, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}
