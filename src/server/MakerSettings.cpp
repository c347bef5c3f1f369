#include "server/MakerSettings.h"

#include <algorithm>
#include <cctype>

#include "platform/android/Manifest.h"
#include "platform/log/Log.h"

namespace {

// The entry's value when it has the test form; a wrong one is named (not shown) in the log.
std::string TestEntry(const char* key) {
    const std::string value = android::Manifest::GetString(key);
    if (value.empty() || MakerSettings::IsTestForm(value))
        return value;
    Log::Warn("MakerSettings: the manifest entry {} is not {} digits; it is ignored", key, MakerSettings::TEST_DIGITS);
    return {};
}

} // namespace

bool MakerSettings::IsTestForm(const std::string& text) {
    return text.size() == TEST_DIGITS &&
           std::all_of(text.begin(), text.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

std::string MakerSettings::TestPhone() { return TestEntry(TEST_PHONE_ENTRY); }

std::string MakerSettings::TestCode() { return TestEntry(TEST_CODE_ENTRY); }

bool MakerSettings::IsTestLogin() { return android::Manifest::GetBool(TEST_LOGIN_ENTRY); }
