#pragma once

#include <cstdint>
#include <string>

// Reads the meta-data entries of the application's manifest ("isDebug", "ftp", "account_info"):
// the entry of that key and kind, or the default when it is absent. Main thread only.
class MetaData {
public:
    static bool GetBoolean(const std::string& key, bool fallback);
    static std::int32_t GetInt(const std::string& key, std::int32_t fallback);
    static std::string GetString(const std::string& key, const std::string& fallback);
};
