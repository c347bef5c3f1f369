#include "platform/store/DataFolder.h"

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <system_error>

namespace {

std::filesystem::path dataFolder;
std::filesystem::path assetsFolder = "assets";

} // namespace

namespace DataFolder {

std::filesystem::path Default() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "cyclegame";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "cyclegame";
    return std::filesystem::temp_directory_path() / "cyclegame";
}

void Set(std::filesystem::path folder) { dataFolder = std::move(folder); }

const std::filesystem::path& Path() {
    if (dataFolder.empty())
        dataFolder = Default();
    return dataFolder;
}

void SetAssets(std::filesystem::path folder) { assetsFolder = std::move(folder); }
const std::filesystem::path& Assets() { return assetsFolder; }

} // namespace DataFolder

namespace Files {

Result<std::string> ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return Error::NotFound("cannot open " + file.string());
    std::stringstream buffer;
    buffer << in.rdbuf();
    if (in.bad())
        return Error::Failed("cannot read " + file.string());
    return buffer.str();
}

Result<void> WriteAtomically(const std::filesystem::path& file, const std::string& content) {
    std::error_code error;
    if (file.has_parent_path())
        std::filesystem::create_directories(file.parent_path(), error);
    std::filesystem::path temporary = file;
    temporary += ".tmp" + std::to_string(std::random_device{}());
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out)
            return Error::Failed("cannot write " + temporary.string());
        out.write(content.data(), static_cast<std::streamsize>(content.size()));
        out.flush();
        if (!out) {
            out.close();
            std::filesystem::remove(temporary, error);
            return Error::Failed("cannot write " + temporary.string());
        }
    }
    std::filesystem::rename(temporary, file, error);
    if (error) {
        std::filesystem::remove(temporary, error);
        return Error::Failed("cannot replace " + file.string());
    }
    return Ok{};
}

} // namespace Files
