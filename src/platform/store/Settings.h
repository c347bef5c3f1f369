#pragma once

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

// The key-value settings store: one JSON object in "settings.json" of the data folder,
// written atomically on every change. A damaged file is logged and read as empty, and it
// is left alone until the next real change.
namespace Settings {

int GetInt(const std::string& key, int fallback = 0);
float GetFloat(const std::string& key, float fallback = 0);
std::string GetString(const std::string& key, const std::string& fallback = "");
bool HasKey(const std::string& key);

void SetInt(const std::string& key, int value);
void SetFloat(const std::string& key, float value);
void SetString(const std::string& key, const std::string& value);
void DeleteKey(const std::string& key);

// Forgets what was read, so the next access reads the file of the current data folder.
void Reload();
std::filesystem::path File();

} // namespace Settings
