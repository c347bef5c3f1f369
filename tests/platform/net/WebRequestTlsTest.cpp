/*
 * Checks that a request to an HTTPS server with a self-signed certificate fails before any content
 * is exchanged. The test writes a new key and certificate to a temporary folder, starts a local
 * server with them on its own thread and pumps frames until the request ends. The server must be
 * bound before the thread starts, since the request needs its port.
 */
#include <atomic>
#include <cstdio>
#include <memory>
#include <thread>

#include <gtest/gtest.h>
#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include "NetEngineTest.h"
#include "platform/net/WebRequest.h"
#include "support/TempDir.h"

namespace {

constexpr std::chrono::seconds WAIT_BOUND{10};

// Writes a fresh self-signed certificate for 127.0.0.1 and its key as PEM files.
void WriteSelfSignedCertificate(const std::string& certificateFile, const std::string& keyFile) {
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(EVP_RSA_gen(2048), EVP_PKEY_free);
    std::unique_ptr<X509, decltype(&X509_free)> certificate(X509_new(), X509_free);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate.get()), 1);
    X509_gmtime_adj(X509_getm_notBefore(certificate.get()), 0);
    // Valid for 3600 seconds from now, so the certificate isn't refused for its dates.
    X509_gmtime_adj(X509_getm_notAfter(certificate.get()), 3600);
    X509_set_pubkey(certificate.get(), key.get());
    X509_NAME* name = X509_get_subject_name(certificate.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1,
                               0);
    // Issuer and subject are the same name, and the certificate is signed with its own key, so no
    // known authority vouches for it.
    X509_set_issuer_name(certificate.get(), name);
    // Signing comes last because the signature covers the fields set above.
    X509_sign(certificate.get(), key.get(), EVP_sha256());
    std::FILE* out = std::fopen(certificateFile.c_str(), "wb");
    PEM_write_X509(out, certificate.get());
    std::fclose(out);
    out = std::fopen(keyFile.c_str(), "wb");
    // Written without a cipher or password, so the server can load the key unattended.
    PEM_write_PrivateKey(out, key.get(), nullptr, nullptr, 0, nullptr, nullptr);
    std::fclose(out);
}

class WebRequestTlsTest : public NetEngineTest {};

TEST_F(WebRequestTlsTest, RefusesAServerWhoseCertificateIsNotTrusted) {
    TempDir folder;
    const std::string certificate = (folder / "cert.pem").string();
    const std::string key = (folder / "key.pem").string();
    WriteSelfSignedCertificate(certificate, key);
    httplib::SSLServer server(certificate.c_str(), key.c_str());
    ASSERT_TRUE(server.is_valid());
    // Atomic, because the handler would set it on the listener's thread while the test reads it
    // here.
    std::atomic<bool> isServed{false};
    server.Get("/", [&](const httplib::Request&, httplib::Response& response) {
        isServed = true;
        response.set_content("secret", "text/plain");
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread listener([&] { server.listen_after_bind(); });

    HttpRequest request;
    request.url = "https://127.0.0.1:" + std::to_string(port) + "/";
    WebRequest web = WebRequest::Send(std::move(request));
    EXPECT_TRUE(PumpUntil([&] { return web.IsDone(); }, WAIT_BOUND));
    ASSERT_TRUE(web.IsDone());
    ASSERT_FALSE(web.Completion().Value());
    EXPECT_EQ(web.Completion().Value().error().kind, Error::Kind::Network);
    EXPECT_FALSE(isServed);

    // Stopping makes the listening call return; without it the join would wait forever.
    server.stop();
    listener.join();
}

} // namespace
