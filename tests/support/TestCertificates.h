// Certificates made at test time with OpenSSL, so no key ever sits in the
// repository: a test CA, a loopback server certificate it signs, and an
// unrelated CA for tests that expect a peer to be refused.
#pragma once

#include <openssl/types.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace testing_support {

/// A certificate and its private key, both in PEM.
struct IssuedCertificate {
    std::string certificatePem;
    std::string privateKeyPem;

    /// Writes the two PEM texts to the given files (created or replaced).
    void Write(const std::filesystem::path& certificateFile, const std::filesystem::path& keyFile) const;
};

/// Where WriteTestCertificates put its files.
struct TestCertificateFiles {
    std::filesystem::path caPem;         ///< the test CA, to trust in clients
    std::filesystem::path serverPem;     ///< server certificate for localhost and 127.0.0.1, signed by the test CA
    std::filesystem::path serverKeyPem;  ///< its private key
    std::filesystem::path otherCaPem;    ///< a second CA that signed nothing the servers use
};

/// A self-signed certificate authority with an EC P-256 key, valid from an hour ago for a week.
class TestCertificateAuthority {
public:
    /// Makes a fresh key and self-signed CA certificate under commonName; throws std::runtime_error on failure.
    explicit TestCertificateAuthority(const std::string& commonName);
    ~TestCertificateAuthority();
    TestCertificateAuthority(TestCertificateAuthority&&) noexcept;
    TestCertificateAuthority& operator=(TestCertificateAuthority&&) noexcept;

    /// The CA certificate in PEM.
    std::string CertificatePem() const;
    /// Writes the CA certificate to file (created or replaced).
    void WriteCertificate(const std::filesystem::path& file) const;
    /// A TLS server certificate with a fresh key, signed by this CA, naming the hosts as subjectAltName.
    IssuedCertificate IssueServerCertificate(const std::vector<std::string>& dnsNames,
                                             const std::vector<std::string>& ipAddresses) const;

private:
    struct KeyFree { void operator()(EVP_PKEY* key) const; };
    struct CertificateFree { void operator()(X509* certificate) const; };
    std::unique_ptr<EVP_PKEY, KeyFree> key_;
    std::unique_ptr<X509, CertificateFree> certificate_;
};

/// Writes ca.pem, server.pem, server-key.pem (localhost, 127.0.0.1) and other-ca.pem into directory.
TestCertificateFiles WriteTestCertificates(const std::filesystem::path& directory);

}  // namespace testing_support
