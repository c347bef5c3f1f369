#pragma once

#include <filesystem>
#include <string>

#include "platform/core/Result.h"

namespace android {

// The application's manifest meta-data entries (boolean, integer and string by key). On a phone
// they come with the package; here from a JSON object file named on the command line, e.g.
// {"isDebug": false, "ftp": false, "account_info": 0}. Main thread only.
class Manifest {
public:
    // Replaces the entries by the file's. A missing or damaged file is logged, leaves no
    // entries (every read answers its default) and is reported to the caller.
    static Result<void> Load(const std::filesystem::path& file);
    // Forgets every entry.
    static void Clear();

    // The entry of that key and kind, or the fallback when it is absent or of another kind.
    static bool GetBool(const std::string& key, bool fallback = false);
    static int GetInt(const std::string& key, int fallback = 0);
    static std::string GetString(const std::string& key, const std::string& fallback = "");
};

} // namespace android
