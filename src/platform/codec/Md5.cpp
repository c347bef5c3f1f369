/*
 * Computes MD5 through OpenSSL and writes it as hexadecimal text. The three entry points each
 * create a Digest, feed it and finish it once; OfFile feeds it piece by piece and is the one that
 * can report an error.
 */
#include "platform/codec/Md5.h"

#include <array>
#include <cassert>
#include <fstream>
#include <memory>
#include <vector>

#include <openssl/evp.h>

namespace {

constexpr std::size_t FILE_CHUNK_SIZE = 64 * 1024;

struct ContextDeleter {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

// One running digest. OpenSSL fails here only when it is out of memory or misconfigured,
// which is not something the outside world causes, so it is an assertion.
class Digest {
public:
    Digest() : context(EVP_MD_CTX_new()) {
        assert(context);
        // The call stands outside the assert because a build with NDEBUG drops the assert's whole
        // expression. The result is then unused, which the attribute allows.
        [[maybe_unused]] int ok = EVP_DigestInit_ex(context.get(), EVP_md5(), nullptr);
        assert(ok == 1);
    }

    void Update(const void* data, std::size_t size) {
        [[maybe_unused]] int ok = EVP_DigestUpdate(context.get(), data, size);
        assert(ok == 1);
    }

    // Ends the digest, so neither Update nor a second FinishHex may follow on the same object.
    std::string FinishHex() {
        std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
        unsigned int length = 0;
        [[maybe_unused]] int ok = EVP_DigestFinal_ex(context.get(), digest.data(), &length);
        assert(ok == 1);

        static constexpr char HEX_DIGITS[] = "0123456789abcdef";
        std::string hex;
        hex.reserve(length * 2);
        for (unsigned int i = 0; i < length; ++i) {
            // The high four bits go first: byte 0xAF becomes "af", and MD5's 16 bytes become 32
            // characters.
            hex.push_back(HEX_DIGITS[digest[i] >> 4]);
            hex.push_back(HEX_DIGITS[digest[i] & 0x0F]);
        }
        return hex;
    }

private:
    std::unique_ptr<EVP_MD_CTX, ContextDeleter> context;
};

} // namespace

std::string Md5::OfBytes(std::span<const std::byte> bytes) {
    Digest digest;
    digest.Update(bytes.data(), bytes.size());
    return digest.FinishHex();
}

std::string Md5::OfText(std::string_view text) {
    Digest digest;
    digest.Update(text.data(), text.size());
    return digest.FinishHex();
}

Result<std::string> Md5::OfFile(const std::filesystem::path& path) {
    std::error_code error;
    // A directory is turned away here as well as a missing path.
    if (!std::filesystem::is_regular_file(path, error))
        return Error::NotFound("no file to digest at " + path.string());

    std::ifstream file(path, std::ios::binary);
    if (!file)
        return Error::Failed("cannot open " + path.string() + " for its digest");

    Digest digest;
    std::vector<char> chunk(FILE_CHUNK_SIZE);
    // The last read usually comes up short and sets the end and fail bits, yet its bytes still
    // count, so gcount decides what is digested. A file of 150,000 bytes arrives as 65,536, 65,536
    // and 18,928.
    while (file) {
        file.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        std::streamsize got = file.gcount();
        if (got > 0)
            digest.Update(chunk.data(), static_cast<std::size_t>(got));
    }
    // Reaching the end also sets the fail bit, so bad() is what tells a real read error from a
    // normal finish.
    if (file.bad())
        return Error::Failed("read error while digesting " + path.string());
    return digest.FinishHex();
}
