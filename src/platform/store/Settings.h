#pragma once

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

// The key-value settings store: one JSON object in "settings.json" of the data folder,
// written atomically and owner-only on every change. A damaged file (or anything else in its
// place) is set aside under a new name, with one log line that never quotes it, and read as empty.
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
