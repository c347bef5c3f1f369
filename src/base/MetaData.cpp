/*
 * Forwards each typed read to the Android manifest reader with the caller's fallback passed along;
 * nothing is cached on this side.
 */
#include "base/MetaData.h"

#include "platform/android/Manifest.h"

bool MetaData::GetBoolean(const std::string& key, bool fallback) { return android::Manifest::GetBool(key, fallback); }

std::int32_t MetaData::GetInt(const std::string& key, std::int32_t fallback) {
    return android::Manifest::GetInt(key, fallback);
}

std::string MetaData::GetString(const std::string& key, const std::string& fallback) {
    return android::Manifest::GetString(key, fallback);
}
