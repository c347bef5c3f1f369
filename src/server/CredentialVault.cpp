/*
 * Keeps credentials encrypted at rest with a secret key stored in a file of its own. Open loads
 * that key, or makes and saves a new one, and hands back a vault holding it in memory. Seal and
 * Unseal are inverses under the same key: a sealed text is a prefix followed by the base64 of
 * nonce, authentication tag and ciphertext. Failures come back as errors, and their kind decides
 * in Open whether an existing key file is kept or replaced.
 */
#include "server/CredentialVault.h"

#include <cstring>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <fmt/format.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/log/Log.h"
#include "platform/store/DataFolder.h"

namespace {

constexpr mode_t OWNER_ONLY = S_IRUSR | S_IWUSR;

Result<void> WriteNewKey(const std::filesystem::path& file,
                         const std::array<unsigned char, CredentialVault::KEY_BYTES>& key) {
    // Made with owner-only permissions from the start, never widened in between.
    int handle = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, OWNER_ONLY);
    // O_EXCL makes this fail when anything already has the name, even a dangling link, so an
    // existing key is never overwritten here.
    if (handle < 0)
        return Error::Failed(fmt::format("key file {} not made: {}", file.string(), std::strerror(errno)));
    ssize_t written = ::write(handle, key.data(), key.size());
    // Synced before success is reported, because credentials sealed with a key that was lost in a
    // crash could not be opened again.
    bool isSynced = ::fsync(handle) == 0;
    ::close(handle);
    if (written != static_cast<ssize_t>(key.size()) || !isSynced) {
        std::error_code ignored;
        // A partly written key must not stay behind, or the next Open would find a file of the
        // wrong size in the key's place.
        std::filesystem::remove(file, ignored);
        return Error::Failed(fmt::format("key file {} not written", file.string()));
    }
    return Ok{};
}

Result<std::string> ReadKeyFile(const std::filesystem::path& file) {
    Result<std::string> bytes = Files::ReadText(file);
    if (!bytes)
        return bytes.error();
    struct stat info {};
    // Any group or other bit counts: mode 0640 leaves 040 under the mask and is narrowed, 0600
    // leaves 0.
    if (::stat(file.c_str(), &info) == 0 && (info.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        Log::Warn("key file {} was readable by others; now owner only", file.string());
        ::chmod(file.c_str(), OWNER_ONLY);
    }
    return bytes;
}

} // namespace

Result<CredentialVault> CredentialVault::Open(const std::filesystem::path& folder) {
    // Needed before the key generator and the random nonces are used. A repeated call returns 1,
    // so only a negative result is a failure.
    if (sodium_init() < 0)
        return Error::Failed("libsodium could not start");
    std::error_code error;
    // The error is not checked here: if the folder cannot be made, creating the key file in it
    // fails below and reports that.
    std::filesystem::create_directories(folder, error);
    const std::filesystem::path file = folder / KEY_FILE;
    std::array<unsigned char, KEY_BYTES> key{};

    // Anything in the key's place (a folder, a link, a file of the wrong size) is set aside and a new
    // key made, which leaves credentials sealed with the old one unreadable: their accounts sign in again.
    const std::filesystem::file_status status = std::filesystem::symlink_status(file, error);
    if (std::filesystem::exists(status)) {
        // The status is that of the name itself, so a link is not followed and takes the BadData
        // branch, like a folder.
        Result<std::string> bytes = std::filesystem::is_regular_file(status)
                                        ? ReadKeyFile(file)
                                        : Result<std::string>(Error::BadData("no regular file"));
        if (bytes && bytes->size() == KEY_BYTES) {
            std::copy(bytes->begin(), bytes->end(), key.begin());
            return CredentialVault(key);
        }
        // A key that cannot be read just now (no permission) may still be whole: it is kept.
        if (!bytes && bytes.error().kind != Error::Kind::BadData)
            return bytes.error();
        const std::string why =
            bytes ? fmt::format("{} bytes where {} belong", bytes->size(), KEY_BYTES) : bytes.error().message;
        // Has to succeed before a new key is made, since WriteNewKey refuses a name that is taken.
        if (Result<std::filesystem::path> aside = Files::SetAside(file, why); !aside)
            return aside.error();
    }
    crypto_secretbox_keygen(key.data());
    // The vault is returned only once the key is on disk, so nothing gets sealed with a key that
    // exists only in memory.
    if (Result<void> written = WriteNewKey(file, key); !written)
        return written.error();
    return CredentialVault(key);
}

bool CredentialVault::IsSealed(const std::string& stored) { return stored.starts_with(SEALED_PREFIX); }

std::string CredentialVault::Seal(const std::string& plain) const {
    // An empty credential stays empty and carries no prefix; Unseal hands it back unchanged.
    if (plain.empty())
        return plain;
    // With a nonce of 24 bytes and a tag of 16, a plain text of 10 bytes makes a box of 50.
    std::vector<unsigned char> box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size());
    unsigned char* nonce = box.data();
    // A fresh nonce for each call: reusing one under the same key would break the encryption. It
    // is no secret and travels in front of the box.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(box.data() + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(plain.data()), plain.size(), nonce, key.data());
    const int variant = sodium_base64_VARIANT_ORIGINAL;
    std::string encoded(sodium_base64_encoded_len(box.size(), variant), '\0');
    sodium_bin2base64(encoded.data(), encoded.size(), box.data(), box.size(), variant);
    // The encoded length counts the closing zero byte: 50 bytes give 68 characters and a buffer of
    // 69, cut back to 68 here.
    encoded.resize(std::strlen(encoded.c_str()));
    return SEALED_PREFIX + encoded;
}

Result<std::string> CredentialVault::Unseal(const std::string& stored) const {
    // Text without the prefix passes through as it is, so callers need not check first.
    if (!IsSealed(stored))
        return stored;
    const std::string encoded = stored.substr(std::strlen(SEALED_PREFIX));
    // A prefix with nothing after it would hand the decoder an empty buffer.
    if (encoded.empty())
        return Error::BadData("sealed credential is malformed");
    // Base64 decodes to fewer bytes than it has characters, so this is always large enough; length
    // receives the real size.
    std::vector<unsigned char> box(encoded.size());
    std::size_t length = 0;
    if (sodium_base642bin(box.data(), box.size(), encoded.data(), encoded.size(), nullptr, &length, nullptr,
                          sodium_base64_VARIANT_ORIGINAL) != 0 ||
        length < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES)
        return Error::BadData("sealed credential is malformed");
    // The length check above keeps this subtraction from wrapping below zero.
    std::string plain(length - crypto_secretbox_NONCEBYTES - crypto_secretbox_MACBYTES, '\0');
    // The tag is verified before anything is decrypted, so a changed text or another key gives an
    // error, not garbage.
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()),
                                   box.data() + crypto_secretbox_NONCEBYTES, length - crypto_secretbox_NONCEBYTES,
                                   box.data(), key.data()) != 0)
        return Error::BadData("sealed credential does not open with this installation's key");
    return plain;
}
