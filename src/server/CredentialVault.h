#pragma once

#include <array>
#include <filesystem>
#include <string>

#include "platform/core/Result.h"

// Keeps stored credentials in a protected form that only this installation reads back: each is
// sealed with a secret key kept in a file of the data folder readable by its owner alone
// (mode 0600), made on first use. Texts without the sealed prefix are older clear-text files'
// and read unchanged.
class CredentialVault {
public:
    static constexpr const char* KEY_FILE = "credentials.key";
    static constexpr const char* SEALED_PREFIX = "sealed:v1:";
    static constexpr std::size_t KEY_BYTES = 32;

    // Reads the folder's key, or makes one. A key file of the wrong size, or anything else in its
    // place, is set aside and replaced, which leaves credentials sealed with it unreadable (their
    // accounts sign in again).
    static Result<CredentialVault> Open(const std::filesystem::path& folder);

    // The sealed form; the empty text stays empty.
    std::string Seal(const std::string& plain) const;
    // The clear text of a sealed form, or the text itself when it is not sealed.
    Result<std::string> Unseal(const std::string& stored) const;
    static bool IsSealed(const std::string& stored);

private:
    explicit CredentialVault(const std::array<unsigned char, KEY_BYTES>& secret) : key(secret) {}

    std::array<unsigned char, KEY_BYTES> key;
};
